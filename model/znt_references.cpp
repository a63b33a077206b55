// References from stars and transitions to stars, runs and actions that do
// not exist: listing them, and the copy of a chart without them that exports
// and checks read.
#include <algorithm>

#include "model/znt_norm.h"

namespace {

// "a, b and c, which do not exist" / "a, which does not exist".
String refers_to(const std::vector<String> &missing) {
  // Names are joined by commas only: {"run 7", "action 3"} gives " refers to run 7, action 3,
  // which do not exist"; a single name takes "which does not exist".
  String text = " refers to ";
  for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : "") + missing[i];
  return text + (missing.size() == 1 ? ", which does not exist" : ", which do not exist");
}

// An action ident names an action only in [0, nb_actions); each one outside that range is appended
// in list order, a repeated one once per occurrence.
void add_missing_actions(const list_int &actions, int nb_actions, std::vector<String> &missing) {
  for (int a : actions)
    if (a < 0 || a >= nb_actions) missing.push_back("action " + std::to_string(a));
}

// Uses the same bound as add_missing_actions, so it keeps, in their order, exactly the idents that
// are not reported.
list_int existing_actions(const list_int &actions, int nb_actions) {
  list_int kept;
  for (int a : actions)
    if (a >= 0 && a < nb_actions) kept.push_back(a);
  return kept;
}

}  // namespace

// Stars first, then transitions, each in ident order, one line per element listing every missing
// reference it holds; -1 as a run or an end means none and is never reported.
std::vector<String> znt_tpen_fichier::dangling_references() const {
  std::vector<String> lines;
  for (int i = 0; i < nbr_etats(); ++i) {
    const znt_tpen_etat &s = states_[i];
    std::vector<String> missing;
    if (s.mon_ident_run() != -1 && !valid_run_ident(s.mon_ident_run()))
      missing.push_back("run " + std::to_string(s.mon_ident_run()));
    add_missing_actions(s.mes_actions(), nbr_actions(), missing);
    if (!missing.empty())
      lines.push_back("star " + std::to_string(i) + " \"" + s.mon_nom() + "\"" +
                      refers_to(missing));
  }
  for (int i = 0; i < nbr_transitions(); ++i) {
    const znt_tpen_transition &t = transitions_[i];
    const int source = t.mon_ident_etat_amont(), target = t.mon_ident_etat_aval();
    std::vector<String> missing;
    if (source != -1 && !valid_star_ident(source))
      missing.push_back("source star " + std::to_string(source));
    if (target != -1 && !valid_star_ident(target))
      missing.push_back("target star " + std::to_string(target));
    add_missing_actions(t.mes_actions(), nbr_actions(), missing);
    if (!missing.empty())
      lines.push_back("transition " + std::to_string(i) + " (from " + std::to_string(source) +
                      " to " + std::to_string(target) + ")" + refers_to(missing));
  }
  return lines;
}

// Returns true at the first dangling run, end or action found, without building any text.
bool znt_tpen_fichier::has_dangling_references() const {
  auto dangling_actions = [this](const list_int &actions) {
    return std::any_of(actions.begin(), actions.end(),
                       [this](int a) { return !valid_action_ident(a); });
  };
  auto dangling_end = [this](int ident) { return ident != -1 && !valid_star_ident(ident); };
  for (const znt_tpen_etat &s : states_)
    if ((s.mon_ident_run() != -1 && !valid_run_ident(s.mon_ident_run())) ||
        dangling_actions(s.mes_actions()))
      return true;
  for (const znt_tpen_transition &t : transitions_)
    if (dangling_end(t.mon_ident_etat_amont()) || dangling_end(t.mon_ident_etat_aval()) ||
        dangling_actions(t.mes_actions()))
      return true;
  return false;
}

// Works on a copy, so the chart itself is left as it is; a run that is not valid becomes -1 (no
// run), and a star without run stays at -1.
znt_tpen_fichier znt_tpen_fichier::without_dangling_references() const {
  znt_tpen_fichier copy(*this);
  for (znt_tpen_etat &s : copy.states_) {
    if (!valid_run_ident(s.mon_ident_run())) s.change_ident_run(-1);
    const list_int kept = existing_actions(s.mes_actions(), nbr_actions());
    // The action list is rebuilt only when something was dropped.
    if (kept.size() == s.mes_actions().size()) continue;
    s.efface_actions();
    for (int a : kept) s.add_action(a);
  }
  auto dangling_end = [this](int ident) { return ident != -1 && !valid_star_ident(ident); };
  // A transition with a missing end is removed rather than redirected; survivors keep their order,
  // so those after a removed one move down one position.
  copy.transitions_.erase(
      std::remove_if(copy.transitions_.begin(), copy.transitions_.end(),
                     [&](const znt_tpen_transition &t) {
                       return dangling_end(t.mon_ident_etat_amont()) ||
                              dangling_end(t.mon_ident_etat_aval());
                     }),
      copy.transitions_.end());
  for (znt_tpen_transition &t : copy.transitions_)
    t.modif_actions(existing_actions(t.mes_actions(), nbr_actions()));
  // Called on the copy once its transitions are final, after the removals above.
  copy.raj_pre_post_transitions();
  copy.update_simple_connexite();
  return copy;
}

// Returns 1 when nothing dangles and the report is empty, else 0 with one newline-ended line per
// element from dangling_references.
int znt_tpen_fichier::test_references(String &report) const {
  report.clear();
  for (const String &line : dangling_references()) report += line + "\n";
  return report.empty() ? 1 : 0;
}
