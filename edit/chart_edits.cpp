// The document's edit operations, each one step of the history.
#include "edit/chart_edits.h"

#include <algorithm>
#include <cmath>

// The change is applied to the chart before it is added to the step, so the step's changes are all
// in effect, in the order they were run.
void step_builder::run(chart_change change) {
  apply_change(chart_, change);
  step_.changes.push_back(std::move(change));
}

// ---------------------------------------------------------------------------
// Checkpoints

edit_checkpoint::edit_checkpoint(const znt_tpen_fichier &chart)
    : chart_(chart), actions_before_(chart.nbr_actions()) {}

// Records a star's value once per checkpoint: invalid idents and repeated ones do nothing, so the
// value kept is the one from the first call, taken before the edit.
void edit_checkpoint::star(int ident) {
  if (!chart_.valid_star_ident(ident) || !star_idents_.insert(ident).second) return;
  stars_.push_back({ident, chart_.ma_table_etats()[ident]});
}

// Also records each transition in the star's outgoing list that ends back at it, so a later
// homogenise_boucles_etat on this star can be compared against them; out-of-range idents in the
// list are skipped.
void edit_checkpoint::star_and_loops(int ident) {
  star(ident);
  if (!chart_.valid_star_ident(ident)) return;
  for (int t : chart_.ma_table_etats()[ident].mes_transitions_post())
    if (t >= 0 && t < chart_.nbr_transitions() &&
        chart_.ma_table_transitions()[t].mon_ident_etat_aval() == ident)
      transition(t);
}

void edit_checkpoint::transition(int ident) {
  if (ident < 0 || ident >= chart_.nbr_transitions() || !transition_idents_.insert(ident).second)
    return;
  transitions_.push_back({ident, chart_.ma_table_transitions()[ident]});
}

// The tables are read only once, so they keep the state from the first call.
void edit_checkpoint::tables() {
  if (tables_recorded_) return;
  tables_recorded_ = true;
  tables_ = read_tables(chart_);
}

// Builds a removal of every action that no star or transition references. References out of range
// are ignored, and the idents come out ascending, as erase_at and closed_up need.
actions_change unused_actions(const znt_tpen_fichier &chart) {
  const int count = chart.nbr_actions();
  std::vector<char> used(count, 0);
  auto mark = [&](const list_int &actions) {
    for (int a : actions)
      if (a >= 0 && a < count) used[a] = 1;
  };
  for (int i = 0; i < chart.nbr_etats(); ++i) mark(chart.ma_table_etats()[i].mes_actions());
  for (int i = 0; i < chart.nbr_transitions(); ++i)
    mark(chart.ma_table_transitions()[i].mes_actions());
  actions_change purge;
  purge.removed = true;
  for (int a = 0; a < count; ++a)
    if (!used[a]) purge.actions.push_back({a, chart.ma_table_actions()[a]});
  return purge;
}

// Compares each recorded element with the chart as it is now and keeps only the ones that differ,
// both sides at the same ident.
values_change edit_checkpoint::changed_values(const znt_tpen_fichier &chart) const {
  values_change values;
  for (const star_entry &e : stars_) {
    const znt_tpen_etat &now = chart.ma_table_etats()[e.ident];
    if (same_star_value(e.value, now)) continue;
    values.stars_before.push_back(e);
    values.stars_after.push_back({e.ident, now});
  }
  for (const transition_entry &e : transitions_) {
    const znt_tpen_transition &now = chart.ma_table_transitions()[e.ident];
    if (same_transition_value(e.value, now)) continue;
    values.transitions_before.push_back(e);
    values.transitions_after.push_back({e.ident, now});
  }
  return values;
}

bool edit_checkpoint::commit(znt_tpen_fichier &chart, edit_history &history,
                             bool purge_actions) {
  step_builder step(chart);
  // Actions added since the checkpoint are already in the chart, so they are recorded through made
  // rather than run. Example: 4 actions at the checkpoint and 6 now give entries 4 and 5.
  if (chart.nbr_actions() > actions_before_) {
    actions_change appended;
    for (int a = actions_before_; a < chart.nbr_actions(); ++a)
      appended.actions.push_back({a, chart.ma_table_actions()[a]});
    step.made(std::move(appended));
  }
  if (tables_recorded_) {
    chart_tables now = read_tables(chart);
    if (now != tables_) step.made(tables_change{tables_, std::move(now)});
  }
  values_change values = changed_values(chart);
  if (!values.stars_after.empty() || !values.transitions_after.empty())
    step.made(std::move(values));
  // The purge is actually run on the chart, and only when something else changed, so an edit that
  // changed nothing never drops actions.
  if (purge_actions && !step.empty()) {
    actions_change purge = unused_actions(chart);
    if (!purge.actions.empty()) step.run(std::move(purge));
  }
  const bool changed = !step.empty();
  if (changed) chart.change_modif_signature();
  step.record(history);
  return changed;
}

// ---------------------------------------------------------------------------
// Insertions and deletions

int insert_star(znt_tpen_fichier &chart, edit_history &history, const znt_tpen_etat &star) {
  // The new ident is the current count, so the insertion is an append and takes insert_elements'
  // quick path.
  const int ident = chart.nbr_etats();
  step_builder step(chart);
  elements_change inserted;
  inserted.stars.push_back({ident, star});
  step.run(std::move(inserted));
  step.record(history);
  return ident;
}

int insert_transition(znt_tpen_fichier &chart, edit_history &history,
                      const znt_tpen_transition &transition) {
  const int ident = chart.nbr_transitions();
  step_builder step(chart);
  elements_change inserted;
  inserted.transitions.push_back({ident, transition});
  step.run(std::move(inserted));
  const int star = transition.mon_ident_etat_amont();
  // A loop starts and ends at the same valid star. It is already inserted when the checkpoint is
  // taken, so it is among the recorded loops, and the relayout goes into the same step, so one
  // undo takes both back.
  if (star >= 0 && star == transition.mon_ident_etat_aval() && chart.valid_star_ident(star)) {
    edit_checkpoint loops(chart);
    loops.star_and_loops(star);
    chart.homogenise_boucles_etat(star);
    values_change laid_out = loops.changed_values(chart);
    if (!laid_out.stars_after.empty() || !laid_out.transitions_after.empty())
      step.made(std::move(laid_out));
  }
  step.record(history);
  return ident;
}

bool delete_elements(znt_tpen_fichier &chart, edit_history &history, const std::vector<int> &stars,
                     const std::vector<int> &transitions) {
  // Marks the stars to remove, ignoring invalid idents.
  std::vector<char> star_gone(chart.nbr_etats(), 0);
  for (int s : stars)
    if (chart.valid_star_ident(s)) star_gone[s] = 1;
  elements_change removed;
  removed.removed = true;
  std::set<int> transition_set;
  for (int t : transitions)
    if (t >= 0 && t < chart.nbr_transitions()) transition_set.insert(t);
  const znt_tpen_transition *table = chart.ma_table_transitions();
  // Every transition with a removed star at either end is removed too, so no kept transition
  // points at a removed star. The set keeps the idents unique and ascending, as erase_at needs.
  for (int t = 0; t < chart.nbr_transitions(); ++t) {
    const int a = table[t].mon_ident_etat_amont(), b = table[t].mon_ident_etat_aval();
    if ((chart.valid_star_ident(a) && star_gone[a]) || (chart.valid_star_ident(b) && star_gone[b]))
      transition_set.insert(t);
  }
  for (int t : transition_set) removed.transitions.push_back({t, table[t]});
  for (int s = 0; s < chart.nbr_etats(); ++s)
    if (star_gone[s]) removed.stars.push_back({s, chart.ma_table_etats()[s]});
  // Nothing valid to remove: no step is recorded.
  if (removed.stars.empty() && removed.transitions.empty()) return false;
  step_builder step(chart);
  step.run(std::move(removed));
  step.record(history);
  return true;
}

// ---------------------------------------------------------------------------
// Fields

bool replace_star(znt_tpen_fichier &chart, edit_history &history, edit_checkpoint &checkpoint,
                  int ident, const znt_tpen_etat &value) {
  if (!chart.valid_star_ident(ident)) return false;
  // Records the star and its loops before the new value overwrites them, so the step holds their
  // before-values.
  checkpoint.star_and_loops(ident);
  chart.ma_table_etats()[ident] = value;
  chart.homogenise_boucles_etat(ident);
  // Purging drops any action that the new value no longer references.
  return checkpoint.commit(chart, history, true);
}

bool replace_transition(znt_tpen_fichier &chart, edit_history &history,
                        edit_checkpoint &checkpoint, int ident, const znt_tpen_transition &value) {
  if (ident < 0 || ident >= chart.nbr_transitions()) return false;
  checkpoint.transition(ident);
  chart.ma_table_transitions()[ident] = value;
  return checkpoint.commit(chart, history, true);
}

bool replace_tables(znt_tpen_fichier &chart, edit_history &history, const chart_tables &tables) {
  chart_tables before = read_tables(chart);
  // Identical tables record no step.
  if (before == tables) return false;
  step_builder step(chart);
  step.run(tables_change{std::move(before), tables});
  step.record(history);
  return true;
}

bool arrange(znt_tpen_fichier &chart, edit_history &history, const chart_arrangement &places) {
  edit_checkpoint checkpoint(chart);
  // All elements are recorded before any is moved, so every recorded value is the starting one.
  for (const star_place &p : places.stars) checkpoint.star(p.star);
  for (const transition_place &p : places.transitions) checkpoint.transition(p.transition);
  for (const star_place &p : places.stars) {
    if (!chart.valid_star_ident(p.star)) continue;
    znt_tpen_etat &star = chart.ma_table_etats()[p.star];
    star.change_ma_posx(p.x);
    star.change_ma_posy(p.y);
  }
  for (const transition_place &p : places.transitions) {
    if (p.transition < 0 || p.transition >= chart.nbr_transitions()) continue;
    znt_tpen_transition &t = chart.ma_table_transitions()[p.transition];
    const znt_tpen_transition &old = t;
    // The transition is rebuilt with the new points and label position, keeping its ends, type,
    // priority, condition and actions.
    t = znt_tpen_transition(old.mon_ident_etat_amont(), old.mon_ident_etat_aval(),
                            old.mon_type_trans(), p.points, p.label_x, p.label_y,
                            old.ma_priorite(), old.ma_receptivite(), old.mes_actions());
  }
  return checkpoint.commit(chart, history);
}

// ---------------------------------------------------------------------------
// Moving stars

star_move::star_move(const znt_tpen_fichier &chart, const std::vector<int> &stars)
    : checkpoint_(chart) {
  // Each valid star is taken once; its start value is kept, and the smallest x and y among the
  // moving stars are tracked for the clamp in to.
  std::vector<char> moving(chart.nbr_etats(), 0);
  bool first = true;
  for (int s : stars) {
    if (!chart.valid_star_ident(s) || moving[s]) continue;
    moving[s] = 1;
    const znt_tpen_etat &star = chart.ma_table_etats()[s];
    stars_.emplace_back(s, star);
    checkpoint_.star(s);
    min_x_ = first ? star.ma_posx() : std::min(min_x_, star.ma_posx());
    min_y_ = first ? star.ma_posy() : std::min(min_y_, star.ma_posy());
    first = false;
  }
  auto moves = [&](int end) { return chart.valid_star_ident(end) && moving[end]; };
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_tpen_transition &t = chart.ma_table_transitions()[i];
    const int a = t.mon_ident_etat_amont(), b = t.mon_ident_etat_aval();
    const bool from = moves(a), into = moves(b);
    if (!from && !into) continue;
    // A transition moves wholly (share 1) when each end moves or has no star (-1). Otherwise its
    // points move in proportion to their nearness to the moving end. Example: m = 3 with only the
    // source moving gives 3/4, 2/4 and 1/4. The label then moves by half.
    follower f{i, t, {}, 0.5};
    const std::size_t m = t.liste_positions().size() / 2;
    for (std::size_t k = 0; k < m; ++k) {
      if ((from || a == -1) && (into || b == -1))
        f.point_shares.push_back(1.0);
      else if (from)
        f.point_shares.push_back(static_cast<double>(m - k) / static_cast<double>(m + 1));
      else
        f.point_shares.push_back(static_cast<double>(k + 1) / static_cast<double>(m + 1));
    }
    if ((from || a == -1) && (into || b == -1)) f.label_share = 1.0;
    checkpoint_.transition(i);
    followers_.push_back(std::move(f));
  }
}

void star_move::to(znt_tpen_fichier &chart, double dx, double dy) {
  // Stars that start at 0 or more stay there: the sheet begins at 0.
  dx = std::max(dx, std::min(0.0, -min_x_));
  dy = std::max(dy, std::min(0.0, -min_y_));
  // Positions are always start value plus total offset, so repeated calls never accumulate.
  if (dx == dx_ && dy == dy_) return;  // where they are already
  dx_ = dx;
  dy_ = dy;
  for (const auto &[ident, start] : stars_) {
    if (!chart.valid_star_ident(ident)) continue;
    znt_tpen_etat &star = chart.ma_table_etats()[ident];
    star.change_ma_posx(start.ma_posx() + dx_);
    star.change_ma_posy(start.ma_posy() + dy_);
  }
  for (const follower &f : followers_) {
    // A transition past the end of the table is skipped.
    if (f.ident >= chart.nbr_transitions()) continue;
    znt_tpen_transition &t = chart.ma_table_transitions()[f.ident];
    const std::vector<double> &p = f.start.liste_positions();
    for (std::size_t k = 0; k < f.point_shares.size(); ++k)
      t.modif_coords_point(static_cast<int>(k), p[2 * k] + f.point_shares[k] * dx_,
                           p[2 * k + 1] + f.point_shares[k] * dy_);
    t.modif_coords_condition(f.start.posx_receptivite() + f.label_share * dx_,
                             f.start.posy_receptivite() + f.label_share * dy_);
  }
  chart.change_modif_signature();
}

// Commits without purging actions, since a move changes only positions.
bool star_move::finish(znt_tpen_fichier &chart, edit_history &history) {
  return checkpoint_.commit(chart, history);
}
