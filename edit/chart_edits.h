// The document's edit operations. Each one changes the chart and files one
// step in the history; nothing is filed when nothing changed. Idents are
// those of the chart at the time of the call.
#pragma once

#include <set>
#include <vector>

#include "edit/edit_history.h"

// One step under construction: each change is applied as it is added (run),
// or added after the caller made it (made); record() files the step.
class step_builder {
 public:
  explicit step_builder(znt_tpen_fichier &chart) : chart_(chart) {}
  void run(chart_change change);
  void made(chart_change change) { step_.changes.push_back(std::move(change)); }
  bool empty() const { return step_.changes.empty(); }
  void record(edit_history &history) { history.record(std::move(step_)); }

 private:
  znt_tpen_fichier &chart_;
  edit_step step_;
};

// An explicit checkpoint before the caller edits elements or tables in
// place (a dialog's result, a dragged control point): it keeps the values of
// what the caller names, and the action count, and commit() files what
// changed since as one step. Actions appended in between (by a dialog) are
// part of the step; with purge_actions, the actions no element uses any
// more then leave the table, in the same step.
class edit_checkpoint {
 public:
  explicit edit_checkpoint(const znt_tpen_fichier &chart);
  void star(int ident);
  // The star and its self-loops (which laying out its loops moves).
  void star_and_loops(int ident);
  void transition(int ident);
  void tables();
  bool commit(znt_tpen_fichier &chart, edit_history &history, bool purge_actions = false);
  // The named elements whose values differ now, before and after.
  values_change changed_values(const znt_tpen_fichier &chart) const;

 private:
  const znt_tpen_fichier &chart_;
  int actions_before_;
  std::set<int> star_idents_, transition_idents_;
  std::vector<star_entry> stars_;
  std::vector<transition_entry> transitions_;
  bool tables_recorded_ = false;
  chart_tables tables_;
};

// The actions no star or transition refers to, as a removal (empty when
// every action is used).
actions_change unused_actions(const znt_tpen_fichier &chart);

// Appends a star; its ident.
int insert_star(znt_tpen_fichier &chart, edit_history &history, const znt_tpen_etat &star);
// Appends a transition; a self-loop lays out the loops of its star. Its ident.
int insert_transition(znt_tpen_fichier &chart, edit_history &history,
                      const znt_tpen_transition &transition);
// Removes the stars, every transition that touches them, and the
// transitions. Idents out of range are ignored. False when nothing was removed.
bool delete_elements(znt_tpen_fichier &chart, edit_history &history, const std::vector<int> &stars,
                     const std::vector<int> &transitions);
// Replaces a star's or a transition's fields (a dialog's result, whose new
// action texts the dialog appended since checkpoint was taken); the star's
// loops are laid out again and unused actions purged.
bool replace_star(znt_tpen_fichier &chart, edit_history &history, edit_checkpoint &checkpoint,
                  int ident, const znt_tpen_etat &value);
bool replace_transition(znt_tpen_fichier &chart, edit_history &history,
                        edit_checkpoint &checkpoint, int ident, const znt_tpen_transition &value);
// Gives the chart new header and declaration tables.
bool replace_tables(znt_tpen_fichier &chart, edit_history &history, const chart_tables &tables);

// New places for stars and new control points and labels for transitions,
// as one step: what an automatic layout calls.
struct star_place {
  int star;
  double x, y;
};
struct transition_place {
  int transition;
  std::vector<double> points;
  double label_x, label_y;
};
struct chart_arrangement {
  std::vector<star_place> stars;
  std::vector<transition_place> transitions;
};
bool arrange(znt_tpen_fichier &chart, edit_history &history, const chart_arrangement &places);

// Moving a set of stars together (a drag): the transitions touching them
// follow. A transition whose two ends move (a missing end counts as moving
// with its star) is translated whole; one with a single moving end takes
// its label half the way and each control point by its share of the way
// along the transition, so that labels and bends stay where they belong.
class star_move {
 public:
  star_move(const znt_tpen_fichier &chart, const std::vector<int> &stars);
  // Every star at its start plus (dx, dy), kept at 0 or more when it
  // started there; the followers after them. dx() and dy() give the offset
  // used.
  void to(znt_tpen_fichier &chart, double dx, double dy);
  double dx() const { return dx_; }
  double dy() const { return dy_; }
  // Files the move as one step; false when nothing moved.
  bool finish(znt_tpen_fichier &chart, edit_history &history);

 private:
  struct follower {
    int ident;
    znt_tpen_transition start;
    std::vector<double> point_shares;  // one per control point
    double label_share;
  };
  edit_checkpoint checkpoint_;
  std::vector<std::pair<int, znt_tpen_etat>> stars_;
  std::vector<follower> followers_;
  double min_x_ = 0, min_y_ = 0;
  double dx_ = 0, dy_ = 0;
};
