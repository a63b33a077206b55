// Determinism check: for every star, at most one outgoing transition may fire
// for any combination of signals (taking priorities into account) and, in the
// two automaton models, at least one must.

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "chartfile/parse_znt.h"
#include "checks/determinism_check.h"
#include "checks/parse_exp_bdd.h"
#include "model/znt_norm.h"
#include "semantics/compiled_chart.h"

namespace {

// The conditions kept for one star, with their ranks (rank_of: the one
// ranking of the simulator and every consumer of the compiled chart).
struct star_conditions {
  std::vector<bdd> conditions;
  std::vector<int64_t> ranks;
};

// A cover too large to minimise in time is printed unminimised, and says so.
String sum_of_products(bddpp_manager &m, const bdd &f) {
  String text = m.Print_sop_to_String(" or ", " and ", "not ", "", f, 2);
  if (m.Sop_not_minimised()) text += " (not minimised: too many products to minimise in time)";
  return text;
}

// A transition fires only when no transition of a better rank can.
std::vector<bdd> effective_conditions(bddpp_manager &m, const star_conditions &s) {
  std::vector<bdd> effective;
  const size_t count = s.conditions.size();
  for (size_t i = 0; i < count; ++i) {
    bdd e = s.conditions[i];
    for (size_t j = 0; j < count; ++j)
      if (j != i && zsem::shadows(s.ranks[j], s.ranks[i]))
        e = m.Bdd_and(e, m.Bdd_not(s.conditions[j]));
    effective.push_back(e);
  }
  return effective;
}

// Where a section's transitions leave from: "state S", or "initial
// transitions of component 0 (star S)".
String header(const String &where) { return "ERROR: in " + where + " :\n"; }

String priority_text(int priority) {
  if (priority == -1) return "default";
  if (priority == 0) return "none";
  return std::to_string(priority);
}

// A condition that does not parse: where it is and what the parser said.
String parse_error(const znt_tpen_transition &t, const String &where,
                   const znt_tpen_etat *states, int state_count, const String &messages) {
  const int target = t.mon_ident_etat_aval();
  String text = "PARSING ERROR about transition :" + t.ma_receptivite() + "\n  in " + where +
                ", transition to ";
  text += target >= 0 && target < state_count ? "state " + states[target].mon_nom() : "no state";
  text += ", priority " + priority_text(t.ma_priorite()) + ":\n";
  for (size_t start = 0; start < messages.size();) {
    const size_t end = messages.find('\n', start);
    const size_t stop = end == String::npos ? messages.size() : end;
    text += "  " + messages.substr(start, stop - start) + "\n";
    start = stop + 1;
  }
  return text + "\n";
}

// One star, or one component's initial transitions: parse errors,
// completeness, exclusiveness, appended to report. Returns 0 when something
// was reported. An unlabelled initial transition is always taken, as the
// simulator takes it.
int check_star(bddpp_manager &m, const String &where,
               const std::vector<const znt_tpen_transition *> &outgoing, bool automaton,
               const znt_tpen_etat *states, int state_count, int &status, String &report) {
  int result = 1;
  star_conditions kept;
  bool unparsed = false;
  for (const znt_tpen_transition *transition : outgoing) {
    const znt_tpen_transition &t = *transition;
    const bool unlabelled_initial = t.mon_ident_etat_amont() < 0 && t.ma_receptivite().empty();
    const bdd f =
        unlabelled_initial ? m.Bdd_one() : m.Parse_expression(t.ma_receptivite(), status);
    // A priority part parses with status 0 but the parser rejects it with a
    // message: it is no condition either.
    if (!unlabelled_initial && (status != 0 || !exp_bdd_messages().empty())) {
      report += parse_error(t, where, states, state_count, exp_bdd_messages());
      result = 0;
      unparsed = true;
      continue;
    }
    kept.conditions.push_back(f);
    kept.ranks.push_back(zsem::rank_of(t.ma_priorite()));
  }
  if (kept.conditions.empty()) return result;
  const std::vector<bdd> effective = effective_conditions(m, kept);

  // Where a condition is unknown, a gap cannot be told from it: only the
  // parse error is reported.
  if (automaton && !unparsed) {
    bdd covered = m.Bdd_zero();
    for (const bdd &e : effective) covered = m.Bdd_or(covered, e);
    if (!m.Bdd_is_one_tautologic(covered)) {
      report += header(where) + "  behavior not defined when " +
                sum_of_products(m, m.Bdd_not(covered)) + "\n";
      result = 0;
    }
  }
  for (size_t i = 0; i < effective.size(); ++i) {
    for (size_t j = i + 1; j < effective.size(); ++j) {
      const bdd overlap = m.Bdd_and(effective[i], effective[j]);
      if (m.Bdd_is_zero_tautologic(overlap)) continue;
      report += header(where) + "  several behaviors possible when " + sum_of_products(m, overlap) +
                "\n\n";
      result = 0;
    }
  }
  return result;
}

}  // namespace

int znt_tpen_fichier::test_determinisme(String &report) const {
  if (has_dangling_references()) return without_dangling_references().test_determinisme(report);
  report.clear();
  if (mon_modele() == -1) {
    report = "Automaton Model undefined ...";
    return 0;
  }
  int result = 1;
  bddpp_manager m;
  for (const znt_declaration_variables &v : inputs_) m.New_var_last(v.nom());
  for (const znt_declaration_variables &v : locals_) m.New_var_last(v.nom());
  for (const znt_declaration_pres &p : pres_) m.New_var_last(p.prename());
  int status = 1;
  const bool automaton = mon_modele() == 0 || mon_modele() == 1;

  // Each star's outgoing transitions, in transition ident order.
  std::vector<std::vector<const znt_tpen_transition *>> outgoing(states_.size());
  for (const znt_tpen_transition &t : transitions_) {
    const int source = t.mon_ident_etat_amont();
    if (source >= 0 && source < nbr_etats()) outgoing[source].push_back(&t);
  }

  // Sections: each star's outgoing transitions, then each component's
  // initial transitions (a component starts by taking one of them).
  struct section {
    String where;
    std::vector<const znt_tpen_transition *> transitions;
    bool automaton;
  };
  std::vector<section> sections;
  for (int s = 0; s < nbr_etats(); ++s)
    sections.push_back({"state " + states_[s].mon_nom(), outgoing[s], automaton});
  std::vector<std::vector<int>> components;
  if (mon_modele() == 0) {
    components.emplace_back();
    for (int s = 0; s < nbr_etats(); ++s) components.back().push_back(s);
  } else {
    for (const list_int &c : components_) components.emplace_back(c.begin(), c.end());
  }
  std::vector<int> component_of(states_.size(), -1);
  for (size_t c = 0; c < components.size(); ++c)
    for (int s : components[c])
      if (s >= 0 && s < nbr_etats()) component_of[s] = static_cast<int>(c);
  std::vector<std::vector<const znt_tpen_transition *>> initial(components.size());
  for (const znt_tpen_transition &t : transitions_) {
    const int target = t.mon_ident_etat_aval();
    if (t.est_initiale() && target >= 0 && target < nbr_etats() && component_of[target] >= 0)
      initial[component_of[target]].push_back(&t);
  }
  for (size_t c = 0; c < components.size(); ++c)
    if (!initial[c].empty())
      sections.push_back({"initial transitions of component " + std::to_string(c) + " (star " +
                              states_[components[c].front()].mon_nom() + ")",
                          initial[c], false});

  for (const section &sec : sections) {
    // Lines found before the manager ran out of budget are kept.
    String section_report;
    try {
      if (!check_star(m, sec.where, sec.transitions, sec.automaton, states_.data(), nbr_etats(),
                      status, section_report))
        result = 0;
    } catch (const bdd_sop_bound_exceeded &) {
      section_report += header(sec.where) +
                        "  conditions too complex to analyse within the budget: a sum of products "
                        "too large to print\n";
      result = 0;
    } catch (const bdd_budget_exceeded &) {
      section_report += header(sec.where) +
                        "  conditions too complex to analyse within the budget of " +
                        std::to_string(m.Node_budget()) + " decision-diagram nodes\n";
      result = 0;
    } catch (const std::bad_alloc &) {
      section_report += header(sec.where) +
                        "  conditions too complex to analyse within the available memory\n";
      result = 0;
    }
    report += section_report;
  }
  return result;
}

int test_determinism_with_runs(const znt_tpen_fichier &chart, const String &chart_path,
                               String &report) {
  int result = chart.test_determinisme(report);
  // Run charts in the order they are met, each once (a run chart may be
  // used by several charts, or by itself).
  std::vector<String> seen;
  if (!chart_path.empty()) seen.push_back(real_path(chart_path));
  std::vector<std::pair<std::unique_ptr<znt_tpen_fichier>, String>> pending;
  auto add_runs = [&](const znt_tpen_fichier &doc, const String &folder) {
    for (int r = 0; r < doc.nbr_progs_externes(); ++r) {
      const znt_declaration_progs &run = doc.ma_table_progs_externes()[r];
      const String path =
          find_run_chart(run.chemin() + "/" + run.nom_fichier() + ".znt", folder);
      if (path.empty()) continue;  // the run check reports it
      const String identity = real_path(path);
      if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
      seen.push_back(identity);
      std::unique_ptr<znt_tpen_fichier> loaded = parse_run_chart(path);
      if (loaded) pending.emplace_back(std::move(loaded), path);
    }
  };
  add_runs(chart, chart_path.empty() ? String() : directory_of(chart_path));
  for (size_t i = 0; i < pending.size(); ++i) {
    const znt_tpen_fichier &run = *pending[i].first;
    const String path = pending[i].second;
    String run_report;
    if (!run.test_determinisme(run_report)) {
      report += (report.empty() ? "" : "\n") + String("run chart \"") + path + "\":\n" + run_report;
      result = 0;
    }
    add_runs(run, directory_of(path));
  }
  return result;
}
