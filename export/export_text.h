// Texts shared by the exports and the chart view.
#pragma once

#include "model/znt_norm.h"

// The action texts of an ident list, in list order, joined by separator.
// With nb_actions given, an ident outside the table adds no text (its
// separator stays); without it, every ident is taken as valid.
String joined_actions(const list_int &actions, const String *action_table, const String &separator,
                      int nb_actions = -1);

// A transition's label: its priority mark ("<other> " for the default
// transition, "<n> " for a level, nothing without priority), its condition
// and, when it has actions, "/" and their texts joined by ",".
String transition_label(const znt_tpen_transition &t, const String *action_table,
                        int nb_actions = -1);
