// The edit history: a list of steps and the position between done and undone.
#include "edit/edit_history.h"

// A max_steps below 1 becomes 1, so the newest step can always stay.
edit_history::edit_history(std::size_t max_steps, std::size_t byte_budget)
    : max_steps_(max_steps < 1 ? 1 : max_steps), budget_(byte_budget) {}

void edit_history::record(edit_step step) {
  if (step.changes.empty()) return;
  // Filing after undos drops the undone steps for good.
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  step.bytes = sizeof step;
  for (const chart_change &c : step.changes) step.bytes += change_bytes(c);
  bytes_ += step.bytes;
  step.id = ++serial_;
  steps_.push_back(std::move(step));
  // The trimming below stops at one step, so the newest stays even above the budget.
  done_ = steps_.size();
  while (steps_.size() > 1 && (steps_.size() > max_steps_ || bytes_ > budget_)) drop_oldest();
}

void edit_history::drop_oldest() {
  bytes_ -= steps_.front().bytes;
  // The dropped step's id becomes the base, so position() with no step done still names the chart
  // that step produced.
  base_id_ = steps_.front().id;
  steps_.pop_front();
  --done_;
}

bool edit_history::undo(znt_tpen_fichier &chart) {
  if (!can_undo()) return false;
  const edit_step &step = steps_[--done_];
  // Changes are reverted last first, the reverse of redo's order.
  for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) revert_change(chart, *c);
  return true;
}

bool edit_history::redo(znt_tpen_fichier &chart) {
  if (!can_redo()) return false;
  const edit_step &step = steps_[done_++];
  for (const chart_change &c : step.changes) apply_change(chart, c);
  return true;
}

void edit_history::clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  // A fresh id makes the cleared position differ from every earlier one.
  base_id_ = ++serial_;
}
