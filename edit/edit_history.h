// The edit history: the steps an editing session made, each a list of chart
// changes, with undo and redo. Each step keeps only what it changed, so its
// memory follows the size of the edit, not of the chart. Beyond max_steps
// steps, or beyond the byte budget, the oldest steps go (the newest always
// stays).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "edit/chart_change.h"

struct edit_step {
  std::vector<chart_change> changes;
  std::size_t bytes = 0;
  std::uint64_t id = 0;  // given when filed
};

class edit_history {
 public:
  static constexpr std::size_t default_max_steps = 999;
  static constexpr std::size_t default_byte_budget = std::size_t(200) << 20;

  explicit edit_history(std::size_t max_steps = default_max_steps,
                        std::size_t byte_budget = default_byte_budget);

  // Files a step made on the chart; the steps undone before it are dropped.
  // An empty step is not filed.
  void record(edit_step step);
  // Takes the chart one step back or forward; false when there is none.
  bool undo(znt_tpen_fichier &chart);
  bool redo(znt_tpen_fichier &chart);

  bool can_undo() const { return done_ > 0; }
  bool can_redo() const { return done_ < steps_.size(); }
  std::size_t undo_steps() const { return done_; }
  std::size_t redo_steps() const { return steps_.size() - done_; }
  // Estimated bytes the steps keep, and the budget they stay within.
  std::size_t bytes() const { return bytes_; }
  std::size_t byte_budget() const { return budget_; }
  void clear();
  // Names the chart state the history has reached: equal positions mean the
  // same steps done since the history was cleared, so the same chart.
  std::uint64_t position() const { return done_ > 0 ? steps_[done_ - 1].id : base_id_; }

 private:
  void drop_oldest();

  std::deque<edit_step> steps_;
  std::size_t done_ = 0;
  std::uint64_t serial_ = 0;   // last id given
  std::uint64_t base_id_ = 0;  // position with no step done
  std::size_t bytes_ = 0;
  std::size_t max_steps_;
  std::size_t budget_;
};
