// Applying and reverting chart changes. Tables are taken out of the chart
// whole (their elements moved, not copied), edited and put back, so that an
// element can come back at its own ident.
#include "edit/chart_change.h"

#include <algorithm>
#include <iterator>
#include <list>

namespace {

// Copies count elements starting at table into a new vector; a count of 0 gives an empty one.
template <class T>
std::vector<T> to_vector(const T *table, int count) {
  return std::vector<T>(table, table + count);
}

// The loader's constructor takes lists, so install_tables turns each table vector into a list
// through this.
template <class T>
std::list<T> to_list(const std::vector<T> &v) {
  return std::list<T>(v.begin(), v.end());
}

// Moves each star out of the chart's table into a vector. The chart's slots are left moved-from,
// so every caller installs a table back afterwards with install_etats.
std::vector<znt_tpen_etat> take_stars(znt_tpen_fichier &chart) {
  znt_tpen_etat *p = chart.ma_table_etats();
  return std::vector<znt_tpen_etat>(std::make_move_iterator(p),
                                    std::make_move_iterator(p + chart.nbr_etats()));
}

// Same as take_stars for transitions; install_transitions must follow.
std::vector<znt_tpen_transition> take_transitions(znt_tpen_fichier &chart) {
  znt_tpen_transition *p = chart.ma_table_transitions();
  return std::vector<znt_tpen_transition>(std::make_move_iterator(p),
                                          std::make_move_iterator(p + chart.nbr_transitions()));
}

// The derived data (incoming and outgoing lists, components) from the
// tables, and a new signature.
void settle(znt_tpen_fichier &chart) {
  // Rebuilds the incoming and outgoing lists from the transitions' star references, then the
  // components. It runs after every table is reinstalled, so the derived data never keeps idents
  // from the old numbering.
  chart.raj_pre_post_transitions();
  chart.update_simple_connexite();
  chart.change_modif_signature();
}

// Leaves out the entries at the given idents (ascending).
template <class T, class Entry>
void erase_at(std::vector<T> &table, const std::vector<Entry> &entries) {
  // One walk over the table with one cursor into entries, which works only because entries are
  // ascending. Example: a table of 5 with entries at 1 and 3 keeps the old 0, 2 and 4, now at 0, 1
  // and 2.
  if (entries.empty()) return;
  std::vector<T> kept;
  kept.reserve(table.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (next < entries.size() && entries[next].ident == static_cast<int>(i)) {
      ++next;
      continue;
    }
    kept.push_back(std::move(table[i]));
  }
  table.swap(kept);
}

// Puts the entries back at their idents (ascending).
template <class T, class Entry, class Value>
void insert_at(std::vector<T> &table, const std::vector<Entry> &entries, Value value) {
  if (entries.empty()) return;
  std::vector<T> merged;
  merged.reserve(table.size() + entries.size());
  std::size_t next = 0, old = 0;
  while (old < table.size() || next < entries.size()) {
    // An entry goes in when its ident equals the position it would take next, which is
    // merged.size(). Example: table A,B,C with entries at 1 and 2 gives A, e1, e2, B, C.
    if (next < entries.size() && entries[next].ident == static_cast<int>(merged.size()))
      merged.push_back(value(entries[next++]));
    else if (old < table.size())
      merged.push_back(std::move(table[old++]));
    else  // an ident beyond the end: appended in order
      merged.push_back(value(entries[next++]));
  }
  table.swap(merged);
}

// The ident a kept element gets when the entries at idents leave the table:
// its ident less the number of them below it. Idents below 0 stay.
template <class Entry>
int closed_up(int ident, const std::vector<Entry> &gone) {
  // Example: with idents 1 and 3 gone, ident 4 has 2 of them below it and becomes 2, and ident 2
  // becomes 1.
  if (ident < 0) return ident;
  int below = 0;
  for (const Entry &e : gone) {
    if (e.ident >= ident) break;
    ++below;
  }
  return ident - below;
}

// The inverse: the ident an element had before the entries came in.
template <class Entry>
int opened_up(int ident, const std::vector<Entry> &coming) {
  if (ident < 0) return ident;
  // Each coming ident at or below the running ident pushes it up by one, and later entries are
  // compared with the pushed value. Example: with 1 and 2 coming, ident 1 becomes 2 and then 3,
  // and closed_up(3, {1,2}) gives 1 back.
  for (const Entry &e : coming) {
    if (e.ident > ident) break;
    ++ident;
  }
  return ident;
}

void remove_elements(znt_tpen_fichier &chart, const elements_change &c) {
  std::vector<znt_tpen_etat> stars = take_stars(chart);
  std::vector<znt_tpen_transition> transitions = take_transitions(chart);
  erase_at(transitions, c.transitions);
  erase_at(stars, c.stars);
  // Only the kept transitions are renumbered. A transition whose star leaves must be among
  // c.transitions, as delete_elements arranges, or its reference would be shifted onto another
  // star.
  if (!c.stars.empty())
    for (znt_tpen_transition &t : transitions) {
      t.modif_ident_etat_amont(closed_up(t.mon_ident_etat_amont(), c.stars));
      t.modif_ident_etat_aval(closed_up(t.mon_ident_etat_aval(), c.stars));
    }
  // Stars go back before transitions, and settle then rebuilds each star's lists from the new
  // transition idents.
  chart.install_etats(std::move(stars));
  chart.install_transitions(std::move(transitions));
  settle(chart);
}

// Whether the entries all go at the end of a table of count elements.
template <class Entry>
bool appended(const std::vector<Entry> &entries, int count) {
  // True when the idents are exactly count, count+1 and so on; an empty entries vector counts as
  // appended.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].ident != count + static_cast<int>(i)) return false;
  return true;
}

void insert_elements(znt_tpen_fichier &chart, const elements_change &c) {
  if (appended(c.stars, chart.nbr_etats()) && appended(c.transitions, chart.nbr_transitions())) {
    // The common case (a new star or transition, a paste, the undo of
    // deleting the last ones): appended, no ident moves, no table rebuilt.
    // Each transition enters its stars' lists as it comes in.
    for (const star_entry &e : c.stars) {
      // The stored star still holds the transition lists it had when it left. They are cleared so
      // that the transitions added next build them afresh without stale idents.
      znt_tpen_etat star = e.value;
      star.clear_pre_post_transitions();
      chart.add_fin_etat(star);
    }
    for (const transition_entry &e : c.transitions) chart.add_fin_transition(e.value);
    chart.update_simple_connexite();
    return;
  }
  std::vector<znt_tpen_etat> stars = take_stars(chart);
  std::vector<znt_tpen_transition> transitions = take_transitions(chart);
  // Only the transitions already in the chart are shifted. The inserted ones arrive with star
  // references already in the new numbering, so they are merged in after this loop.
  if (!c.stars.empty())
    for (znt_tpen_transition &t : transitions) {
      t.modif_ident_etat_amont(opened_up(t.mon_ident_etat_amont(), c.stars));
      t.modif_ident_etat_aval(opened_up(t.mon_ident_etat_aval(), c.stars));
    }
  insert_at(stars, c.stars, [](const star_entry &e) { return e.value; });
  insert_at(transitions, c.transitions, [](const transition_entry &e) { return e.value; });
  chart.install_etats(std::move(stars));
  chart.install_transitions(std::move(transitions));
  settle(chart);
}

// Renumbers the action references of every star and transition; references
// outside [0, count) (dangling ones) stay as they are.
template <class Map>
void renumber_actions(znt_tpen_fichier &chart, int count, Map map) {
  // Fills out with the mapped references and reports whether any of them differs, so that elements
  // with nothing to renumber are not rewritten; out is reused for every element.
  auto renumbered = [&](const list_int &actions, list_int &out) {
    bool changed = false;
    out.clear();
    for (int a : actions) {
      const int b = a >= 0 && a < count ? map(a) : a;
      changed = changed || b != a;
      out.push_back(b);
    }
    return changed;
  };
  list_int out;
  znt_tpen_etat *stars = chart.ma_table_etats();
  for (int i = 0; i < chart.nbr_etats(); ++i)
    if (renumbered(stars[i].mes_actions(), out)) {
      // A star's actions are rebuilt one by one after clearing; a transition takes the whole list
      // at once.
      stars[i].efface_actions();
      for (int a : out) stars[i].add_action(a);
    }
  znt_tpen_transition *transitions = chart.ma_table_transitions();
  for (int i = 0; i < chart.nbr_transitions(); ++i)
    if (renumbered(transitions[i].mes_actions(), out)) transitions[i].modif_actions(out);
}

std::vector<String> actions_of(const znt_tpen_fichier &chart) {
  return to_vector(chart.ma_table_actions(), chart.nbr_actions());
}

void remove_actions(znt_tpen_fichier &chart, const actions_change &c) {
  // References are renumbered against the old count before the text table shrinks. The new table
  // reaches the chart only through install_tables, which rebuilds the chart from its current
  // declaration tables.
  const int count = chart.nbr_actions();
  std::vector<String> actions = actions_of(chart);
  // A reference to a removed action (one a dangling reference named before
  // it was added) stays as it is.
  renumber_actions(chart, count, [&](int a) {
    for (const action_entry &e : c.actions)
      if (e.ident == a) return a;
    return closed_up(a, c.actions);
  });
  erase_at(actions, c.actions);
  install_tables(chart, read_tables(chart), actions);
}

void insert_actions(znt_tpen_fichier &chart, const actions_change &c) {
  const int count = chart.nbr_actions();
  bool at_end = true;
  for (std::size_t i = 0; i < c.actions.size(); ++i)
    at_end = at_end && c.actions[i].ident == count + static_cast<int>(i);
  if (at_end) {  // the common case: texts appended, no reference moves
    for (const action_entry &e : c.actions) chart.add_fin_action(e.text);
    return;
  }
  // Runs before the texts are merged, with the old count, so references at or past count are not
  // moved. Example: one action inserted at 1 into 3 maps 1 to 2 and 2 to 3, and 0 stays.
  renumber_actions(chart, count, [&](int a) { return opened_up(a, c.actions); });
  std::vector<String> actions = actions_of(chart);
  insert_at(actions, c.actions, [](const action_entry &e) { return e.text; });
  install_tables(chart, read_tables(chart), actions);
}

void set_values(znt_tpen_fichier &chart, const std::vector<star_entry> &stars,
                const std::vector<transition_entry> &transitions) {
  // Each entry replaces the whole element, its transition lists included, at its ident; only the
  // signature is renewed, and settle is not called.
  for (const star_entry &e : stars) chart.ma_table_etats()[e.ident] = e.value;
  for (const transition_entry &e : transitions) chart.ma_table_transitions()[e.ident] = e.value;
  chart.change_modif_signature();
}

// Capacities of 15 or less add nothing; larger ones add the capacity plus 17. Example: capacity 30
// gives 47.
std::size_t text_bytes(const String &s) { return s.capacity() > 15 ? s.capacity() + 17 : 0; }
constexpr std::size_t list_node = 32;

template <class T>
std::size_t table_bytes(const std::vector<T> &v) {
  // Counts capacity rather than size, so reserved but unused slots are included.
  return v.capacity() * sizeof(T);
}

std::size_t tables_bytes(const chart_tables &t) {
  std::size_t bytes = sizeof t + table_bytes(t.types) + table_bytes(t.inputs) +
                      table_bytes(t.outputs) + table_bytes(t.locals) + table_bytes(t.variables) +
                      table_bytes(t.sensors) + table_bytes(t.runs) + table_bytes(t.functions) +
                      table_bytes(t.constants) + table_bytes(t.pres);
  // Each input or output of a run is charged one list node plus one variable declaration.
  for (const znt_declaration_progs &r : t.runs)
    bytes += (r.my_inputs_list().size() + r.my_outputs_list().size()) *
             (list_node + sizeof(znt_declaration_variables));
  return bytes;
}

bool same_variables(const std::vector<znt_declaration_variables> &a,
                    const std::vector<znt_declaration_variables> &b) {
  return a == b;
}

bool same_runs(const std::vector<znt_declaration_progs> &a,
               const std::vector<znt_declaration_progs> &b) {
  // Besides the declarations themselves, the input, sensor and output lists of each run are
  // compared.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] || a[i].my_inputs_list() != b[i].my_inputs_list() ||
        a[i].my_sensors_list() != b[i].my_sensors_list() ||
        a[i].my_outputs_list() != b[i].my_outputs_list())
      return false;
  return true;
}

bool same_functions(const std::vector<znt_declaration_functions> &a,
                    const std::vector<znt_declaration_functions> &b) {
  // The four-iterator std::equal returns false when the lengths differ, so no size check is
  // needed.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
    return x.name() == y.name() && x.result() == y.result() && x.arguments() == y.arguments();
  });
}

bool same_constants(const std::vector<znt_declaration_constants> &a,
                    const std::vector<znt_declaration_constants> &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
    if (x.typev() != y.typev() || x.name() != y.name()) return false;
    // A constant matches only when every one of its nb_slots values matches.
    for (int s = 0; s < znt_declaration_constants::nb_slots; ++s)
      if (x.value(s) != y.value(s)) return false;
    return true;
  });
}

bool same_pres(const std::vector<znt_declaration_pres> &a,
               const std::vector<znt_declaration_pres> &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
    return x.prename() == y.prename() && x.actualname() == y.actualname() &&
           x.initialname() == y.initialname();
  });
}

}  // namespace

chart_tables read_tables(const znt_tpen_fichier &c) {
  chart_tables t;
  t.module_name = c.mon_nom_module();
  t.kind = c.mon_modele();
  t.types = to_vector(c.ma_table_types(), c.nbr_types());
  t.inputs = to_vector(c.ma_table_inputs(), c.nbr_inputs());
  t.outputs = to_vector(c.ma_table_outputs(), c.nbr_outputs());
  t.locals = to_vector(c.ma_table_locals(), c.nbr_locals());
  t.variables = to_vector(c.ma_table_variables(), c.nbr_variables());
  t.sensors = to_vector(c.ma_table_sensors(), c.nbr_sensors());
  t.runs = to_vector(c.ma_table_progs_externes(), c.nbr_progs_externes());
  t.functions = to_vector(c.ma_table_functions(), c.nbr_functions());
  t.constants = to_vector(c.ma_table_constants(), c.nbr_constants());
  t.pres = to_vector(c.ma_table_pres(), c.nbr_pres());
  return t;
}

bool operator==(const chart_tables &a, const chart_tables &b) {
  // Types are compared directly; the other tables are compared through the same_ helpers above,
  // field by field.
  return a.module_name == b.module_name && a.kind == b.kind && a.types == b.types &&
         same_variables(a.inputs, b.inputs) && same_variables(a.outputs, b.outputs) &&
         same_variables(a.locals, b.locals) && same_variables(a.variables, b.variables) &&
         same_variables(a.sensors, b.sensors) && same_runs(a.runs, b.runs) &&
         same_functions(a.functions, b.functions) && same_constants(a.constants, b.constants) &&
         same_pres(a.pres, b.pres);
}

// The model offers no setter for its declaration tables: a chart built from
// the new tables (the loader's constructor) is assigned to it, with its own
// stars and transitions moved over.
void install_tables(znt_tpen_fichier &chart, const chart_tables &t,
                    const std::vector<String> &actions) {
  // Stars and transitions leave before the assignment overwrites the chart and come back after it,
  // so they keep their idents. The encapsulation flag is read first and restored after, since the
  // constructor takes no such argument.
  std::vector<znt_tpen_etat> stars = take_stars(chart);
  std::vector<znt_tpen_transition> transitions = take_transitions(chart);
  const bool encapsulated = chart.encapsulated() != 0;
  const znt_tpen_fichier fresh(t.module_name, t.kind, to_list(t.types), to_list(t.inputs),
                               to_list(t.sensors), to_list(t.outputs), to_list(t.locals),
                               to_list(t.variables), to_list(t.runs), to_list(t.functions),
                               to_list(t.constants), to_list(t.pres), to_list(actions));
  chart = fresh;
  if (encapsulated) chart.set_encapsulation();
  chart.install_etats(std::move(stars));
  chart.install_transitions(std::move(transitions));
  settle(chart);
}

namespace {

// Makes a change (forward) or takes it back: an insertion taken back is a
// removal, and the reverse.
void play_change(znt_tpen_fichier &chart, const chart_change &change, bool forward) {
  // A values change picks its before or after side by direction; nothing moves, so no renumbering
  // is needed.
  if (const auto *v = std::get_if<values_change>(&change)) {
    set_values(chart, forward ? v->stars_after : v->stars_before,
               forward ? v->transitions_after : v->transitions_before);
  } else if (const auto *e = std::get_if<elements_change>(&change)) {
    // Remove when a removal goes forward or an insertion goes back; insert in the other two cases.
    if (e->removed == forward)
      remove_elements(chart, *e);
    else
      insert_elements(chart, *e);
  } else if (const auto *a = std::get_if<actions_change>(&change)) {
    if (a->removed == forward)
      remove_actions(chart, *a);
    else
      insert_actions(chart, *a);
  } else if (const auto *t = std::get_if<tables_change>(&change)) {
    // The action table is passed back unchanged, so a tables change never touches actions.
    install_tables(chart, forward ? t->after : t->before, actions_of(chart));
  }
}

}  // namespace

void apply_change(znt_tpen_fichier &chart, const chart_change &change) {
  play_change(chart, change, true);
}

void revert_change(znt_tpen_fichier &chart, const chart_change &change) {
  play_change(chart, change, false);
}

std::size_t star_bytes(const znt_tpen_etat &e) {
  // The object itself, its three texts, and one list node for each action, incoming transition and
  // outgoing transition.
  return sizeof e + text_bytes(e.mon_nom()) + text_bytes(e.mon_nom_interne()) +
         text_bytes(e.mes_renomages_param_run()) +
         list_node * (e.mes_actions().size() + e.mes_transitions_pre().size() +
                      e.mes_transitions_post().size());
}

std::size_t transition_bytes(const znt_tpen_transition &t) {
  // Point coordinates are counted by the vector's capacity in doubles, plus one list node per
  // action.
  return sizeof t + text_bytes(t.ma_receptivite()) +
         t.liste_positions().capacity() * sizeof(double) + list_node * t.mes_actions().size();
}

std::size_t change_bytes(const chart_change &change) {
  std::size_t bytes = sizeof change;
  auto stars = [&](const std::vector<star_entry> &v) {
    bytes += v.capacity() * sizeof(star_entry);
    // star_bytes already counts sizeof the star, and the vector capacity counted it inside each
    // entry, so it is taken off once.
    for (const star_entry &e : v) bytes += star_bytes(e.value) - sizeof e.value;
  };
  auto transitions = [&](const std::vector<transition_entry> &v) {
    bytes += v.capacity() * sizeof(transition_entry);
    for (const transition_entry &e : v) bytes += transition_bytes(e.value) - sizeof e.value;
  };
  if (const auto *v = std::get_if<values_change>(&change)) {
    stars(v->stars_before);
    stars(v->stars_after);
    transitions(v->transitions_before);
    transitions(v->transitions_after);
  } else if (const auto *e = std::get_if<elements_change>(&change)) {
    stars(e->stars);
    transitions(e->transitions);
  } else if (const auto *a = std::get_if<actions_change>(&change)) {
    bytes += a->actions.capacity() * sizeof(action_entry);
    for (const action_entry &x : a->actions) bytes += text_bytes(x.text);
  } else if (const auto *t = std::get_if<tables_change>(&change)) {
    bytes += tables_bytes(t->before) + tables_bytes(t->after);
  }
  return bytes;
}

// Compares the derived transition lists as well, so a star whose lists alone changed counts as
// changed.
bool same_star_value(const znt_tpen_etat &a, const znt_tpen_etat &b) {
  return a.mon_type() == b.mon_type() && a.ma_posx() == b.ma_posx() &&
         a.ma_posy() == b.ma_posy() && a.mon_diametre() == b.mon_diametre() &&
         a.mon_nom() == b.mon_nom() && a.mon_nom_interne() == b.mon_nom_interne() &&
         a.mon_ident_run() == b.mon_ident_run() &&
         a.mes_renomages_param_run() == b.mes_renomages_param_run() &&
         a.mes_actions() == b.mes_actions() && a.mes_transitions_pre() == b.mes_transitions_pre() &&
         a.mes_transitions_post() == b.mes_transitions_post();
}

bool same_transition_value(const znt_tpen_transition &a, const znt_tpen_transition &b) {
  return a.mon_type_trans() == b.mon_type_trans() && a.ma_priorite() == b.ma_priorite() &&
         a.ma_receptivite() == b.ma_receptivite() &&
         a.posx_receptivite() == b.posx_receptivite() &&
         a.posy_receptivite() == b.posy_receptivite() && a.mes_actions() == b.mes_actions() &&
         a.mon_ident_etat_amont() == b.mon_ident_etat_amont() &&
         a.mon_ident_etat_aval() == b.mon_ident_etat_aval() &&
         a.liste_positions() == b.liste_positions();
}
