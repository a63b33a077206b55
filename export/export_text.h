// Texts shared by the exports.
#pragma once

#include "model/znt_norm.h"

// The action texts of an ident list, in list order, joined by separator.
String joined_actions(const list_int &actions, const String *action_table, const String &separator);

// A transition's label: its priority mark ("<other> " for the default
// transition, "<n> " for a level, nothing without priority), its condition
// and, when it has actions, "/" and their texts joined by ",".
String transition_label(const znt_tpen_transition &t, const String *action_table);
