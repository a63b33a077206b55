// Determinism check: for every star, at most one outgoing transition may fire
// for any combination of signals (taking priorities into account) and, in the
// two automaton models, at least one must.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "checks/bddpp.h"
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

String header(const znt_tpen_etat &star) { return "ERROR: in state " + star.mon_nom() + " :\n"; }

String priority_text(int priority) {
  if (priority == -1) return "default";
  if (priority == 0) return "none";
  return std::to_string(priority);
}

// A condition that does not parse: where it is and what the parser said.
String parse_error(const znt_tpen_transition &t, const znt_tpen_etat &star,
                   const znt_tpen_etat *states, int state_count, const String &messages) {
  const int target = t.mon_ident_etat_aval();
  String text = "PARSING ERROR about transition :" + t.ma_receptivite() + "\n  in state " +
                star.mon_nom() + ", transition to ";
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

// One star: parse errors, completeness, exclusiveness, appended to report.
// Returns 0 when something was reported.
int check_star(bddpp_manager &m, const znt_tpen_etat &star,
               const std::vector<const znt_tpen_transition *> &outgoing, bool automaton,
               const znt_tpen_etat *states, int state_count, int &status, String &report) {
  int result = 1;
  star_conditions kept;
  bool unparsed = false;
  for (const znt_tpen_transition *transition : outgoing) {
    const znt_tpen_transition &t = *transition;
    const bdd f = m.Parse_expression(t.ma_receptivite(), status);
    // A priority part parses with status 0 but the parser rejects it with a
    // message: it is no condition either.
    if (status != 0 || !exp_bdd_messages().empty()) {
      report += parse_error(t, star, states, state_count, exp_bdd_messages());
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
      report += header(star) + "  behavior not defined when " +
                sum_of_products(m, m.Bdd_not(covered)) + "\n";
      result = 0;
    }
  }
  for (size_t i = 0; i < effective.size(); ++i) {
    for (size_t j = i + 1; j < effective.size(); ++j) {
      const bdd overlap = m.Bdd_and(effective[i], effective[j]);
      if (m.Bdd_is_zero_tautologic(overlap)) continue;
      report += header(star) + "  several behaviors possible when " + sum_of_products(m, overlap) +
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

  for (int s = 0; s < nbr_etats(); ++s) {
    // Lines found before the manager ran out of budget are kept.
    String star_report;
    try {
      if (!check_star(m, states_[s], outgoing[s], automaton, states_.data(), nbr_etats(), status,
                      star_report)) result = 0;
    } catch (const bdd_sop_bound_exceeded &) {
      star_report += header(states_[s]) +
                     "  conditions too complex to analyse within the budget: a sum of products "
                     "too large to print\n";
      result = 0;
    } catch (const bdd_budget_exceeded &) {
      star_report += header(states_[s]) +
                     "  conditions too complex to analyse within the budget of " +
                     std::to_string(m.Node_budget()) + " decision-diagram nodes\n";
      result = 0;
    } catch (const std::bad_alloc &) {
      star_report +=
          header(states_[s]) + "  conditions too complex to analyse within the available memory\n";
      result = 0;
    }
    report += star_report;
  }
  return result;
}
