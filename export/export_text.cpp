/*
 * Builds the action-list and transition-label texts; transition_label joins its actions through
 * joined_actions with "," as the separator.
 */
#include "export/export_text.h"

#include <string>

String joined_actions(const list_int &actions, const String *action_table,
                      const String &separator, int nb_actions) {
  String text;
  bool first = true;
  for (int a : actions) {
    if (!first) text += separator;
    // With 3 actions, the idents {0, 5} give "A," when action 0's text is "A": the separator stays
    // and ident 5 adds nothing; nb_actions -1 skips the check.
    if (nb_actions < 0 || (a >= 0 && a < nb_actions)) text += action_table[a];
    first = false;
  }
  return text;
}

String transition_label(const znt_tpen_transition &t, const String *action_table,
                        int nb_actions) {
  String label;
  if (t.ma_priorite() == -1) {
    label = "<other> ";
  } else if (t.ma_priorite() != 0) {
    label = "<" + std::to_string(t.ma_priorite()) + "> ";
  }
  label += t.ma_receptivite();
  if (!t.mes_actions().empty())
    label += "/" + joined_actions(t.mes_actions(), action_table, ",", nb_actions);
  return label;
}
