// The reversible changes an edit makes to a chart, each applied forward or
// backward through the chart's public accessors. A change holds only what it
// touches: the values of the elements it replaces, inserts or removes, the
// action texts it adds or drops, the declaration tables it replaces.
#pragma once

#include <cstddef>
#include <variant>
#include <vector>

#include "model/znt_norm.h"

// A chart's header and declaration tables: all but its stars, transitions
// and action table.
struct chart_tables {
  String module_name;
  int kind = -1;
  std::vector<String> types;
  std::vector<znt_declaration_variables> inputs, outputs, locals, variables, sensors;
  std::vector<znt_declaration_progs> runs;
  std::vector<znt_declaration_functions> functions;
  std::vector<znt_declaration_constants> constants;
  std::vector<znt_declaration_pres> pres;
};

chart_tables read_tables(const znt_tpen_fichier &chart);
bool operator==(const chart_tables &a, const chart_tables &b);
inline bool operator!=(const chart_tables &a, const chart_tables &b) { return !(a == b); }

// Gives the chart these tables and this action table; its stars and
// transitions stay.
void install_tables(znt_tpen_fichier &chart, const chart_tables &tables,
                    const std::vector<String> &actions);

struct star_entry {
  int ident;
  znt_tpen_etat value;
};
struct transition_entry {
  int ident;
  znt_tpen_transition value;
};
struct action_entry {
  int ident;
  String text;
};

// Stars and transitions replaced in place.
struct values_change {
  std::vector<star_entry> stars_before, stars_after;
  std::vector<transition_entry> transitions_before, transitions_after;
};

// Stars and transitions that leave the chart (removed) or come into it at
// their idents (ascending; transition idents in the numbering with them).
// The other elements close up or make room, and the transitions' star
// references follow their stars.
struct elements_change {
  bool removed = false;
  std::vector<star_entry> stars;
  std::vector<transition_entry> transitions;
};

// Action texts that leave the table (removed) or come into it at their
// idents (ascending); the references of stars and transitions follow.
struct actions_change {
  bool removed = false;
  std::vector<action_entry> actions;
};

// The header and declaration tables, before and after.
struct tables_change {
  chart_tables before, after;
};

using chart_change = std::variant<values_change, elements_change, actions_change, tables_change>;

void apply_change(znt_tpen_fichier &chart, const chart_change &change);
void revert_change(znt_tpen_fichier &chart, const chart_change &change);

// Estimated bytes a change keeps.
std::size_t change_bytes(const chart_change &change);
std::size_t star_bytes(const znt_tpen_etat &star);
std::size_t transition_bytes(const znt_tpen_transition &transition);

// Element equality over every field, derived lists included.
bool same_star_value(const znt_tpen_etat &a, const znt_tpen_etat &b);
bool same_transition_value(const znt_tpen_transition &a, const znt_tpen_transition &b);
