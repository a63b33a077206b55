// The edit history: undo and redo in order, a new step dropping what was
// undone, and its two bounds (steps, bytes) dropping the oldest steps.
#include <gtest/gtest.h>

#include "edit/chart_edits.h"

namespace {

znt_tpen_fichier named(const String &name) {
  return znt_tpen_fichier(name, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
}

void rename(znt_tpen_fichier &chart, edit_history &history, const String &name) {
  chart_tables t = read_tables(chart);
  t.module_name = name;
  replace_tables(chart, history, t);
}

TEST(EditHistory, NewHistoryHasNothingToUndoOrRedo) {
  znt_tpen_fichier chart = named("A");
  edit_history history;
  EXPECT_FALSE(history.undo(chart));
  EXPECT_FALSE(history.redo(chart));
  EXPECT_EQ(chart.mon_nom_module(), "A");
  EXPECT_EQ(history.bytes(), 0u);
}

TEST(EditHistory, UndoesNewestFirstAndRedoesInOrder) {
  znt_tpen_fichier chart = named("A");
  edit_history history;
  for (const char *name : {"B", "C", "D"}) rename(chart, history, name);
  for (const char *name : {"C", "B", "A"}) {
    ASSERT_TRUE(history.undo(chart));
    EXPECT_EQ(chart.mon_nom_module(), name);
  }
  EXPECT_FALSE(history.undo(chart));
  for (const char *name : {"B", "C", "D"}) {
    ASSERT_TRUE(history.redo(chart));
    EXPECT_EQ(chart.mon_nom_module(), name);
  }
  EXPECT_FALSE(history.redo(chart));
}

TEST(EditHistory, AnEditAfterUndoDropsWhatWasUndone) {
  znt_tpen_fichier chart = named("A");
  edit_history history;
  rename(chart, history, "B");
  rename(chart, history, "C");
  history.undo(chart);
  rename(chart, history, "X");
  EXPECT_FALSE(history.can_redo());
  history.undo(chart);
  EXPECT_EQ(chart.mon_nom_module(), "B");
}

TEST(EditHistory, AnEditThatChangesNothingIsNoStep) {
  znt_tpen_fichier chart = named("A");
  edit_history history;
  rename(chart, history, "A");
  EXPECT_FALSE(history.can_undo());
}

// A position names one chart state: undo and redo come back to it, an edit
// after undoing and a cleared history never do, and dropping the oldest steps
// leaves the positions of the kept ones as they were.
TEST(EditHistory, PositionsNameChartStates) {
  znt_tpen_fichier chart = named("A");
  edit_history history(2);
  const auto start = history.position();
  rename(chart, history, "B");
  const auto b = history.position();
  EXPECT_NE(b, start);
  history.undo(chart);
  EXPECT_EQ(history.position(), start);
  history.redo(chart);
  EXPECT_EQ(history.position(), b);
  history.undo(chart);
  rename(chart, history, "X");
  EXPECT_NE(history.position(), b);
  EXPECT_NE(history.position(), start);
  const auto x = history.position();
  rename(chart, history, "Y");
  rename(chart, history, "Z");  // the oldest step goes: X is the base now
  history.undo(chart);
  history.undo(chart);
  EXPECT_FALSE(history.can_undo());
  EXPECT_EQ(history.position(), x);
  history.clear();
  EXPECT_NE(history.position(), x);
  EXPECT_NE(history.position(), start);
}

TEST(EditHistory, KeepsTheNewestStepsWithinItsBounds) {
  const struct {
    std::size_t max_steps, budget, kept;
  } cases[] = {{999, edit_history::default_byte_budget, 999}, {3, 1 << 30, 3}, {999, 1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.max_steps);
    znt_tpen_fichier chart = named("m0");
    edit_history history(c.max_steps, c.budget);
    for (int i = 1; i <= 1000; ++i) rename(chart, history, "m" + std::to_string(i));
    EXPECT_EQ(history.undo_steps(), c.kept);
    EXPECT_TRUE(history.bytes() <= c.budget || c.kept == 1);
    while (history.undo(chart)) {
    }
    EXPECT_EQ(chart.mon_nom_module(), "m" + std::to_string(1000 - c.kept));
  }
}

}  // namespace
