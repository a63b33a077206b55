// Undo ("Und"): snapshots taken by the command loop when the chart changes,
// and their restoration with the label and menus of their own kind.
#include <FL/Fl_Box.H>
#include <gtest/gtest.h>

#include "editor_driver.h"

namespace {

using test_support::editor_driver;
namespace code = test_support;

std::vector<String> types_of(const visusynccharts *chart) {
  return std::vector<String>(chart->ma_table_types(), chart->ma_table_types() + chart->nbr_types());
}

void add_star(visusynccharts *chart, double x) {
  chart->add_fin_etat(znt_tpen_etat(1, "s", x, 1.0, znt_run_instance()));
}

TEST(EditorUndo, NewThenUndoRestoresThePreviousChartWithItsLabelAndMenus) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.new_named(code::new_basic, "first");
  d.file(code::new_synccharts);
  ASSERT_EQ(e.current()->mon_modele(), 3);

  d.press(e.undo_button());
  EXPECT_EQ(e.undo_button()->value(), 0);
  ASSERT_NE(e.current(), nullptr);
  EXPECT_EQ(e.current()->mon_modele(), 0);
  EXPECT_EQ(e.current()->mon_nom_module(), "first");
  EXPECT_STREQ(e.model_label()->label(), "Basic Automaton");
  EXPECT_EQ(editor_driver::items(e.io_menu()),
            (std::vector<String>{"  Inputs  ", "  Outputs  ", " Constants  "}));
  EXPECT_EQ(editor_driver::items(e.check_menu()).size(), 2u);
  // The SyncCharts default types went to the chart that was replaced.
  EXPECT_EQ(types_of(e.current()), (std::vector<String>{"bool"}));
  EXPECT_EQ(e.current()->mon_mode(), visusynccharts::mode_insert);
  ASSERT_NE(e.current()->ma_feuille(), nullptr);
  EXPECT_EQ(e.current()->ma_feuille()->parent(), e.window());
  EXPECT_EQ(e.window()->resizable(), e.current()->ma_feuille());

  // The step before: the basic automaton before it was named.
  d.press(e.undo_button());
  EXPECT_EQ(e.current()->mon_modele(), 0);
  EXPECT_EQ(e.current()->mon_nom_module(), "");

  // The history is empty now: "Und" does nothing.
  const visusynccharts *before = e.current();
  d.press(e.undo_button());
  EXPECT_EQ(e.current(), before);
  EXPECT_EQ(e.current()->mon_nom_module(), "");
  EXPECT_EQ(e.history().previous(), nullptr);
}

TEST(EditorUndo, EveryChangeIsOneStep) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.new_named(code::new_orvane, "steps");
  for (int i = 1; i <= 3; ++i) {
    add_star(e.current(), i);
    e.run_once();
  }
  for (int expected = 2; expected >= 0; --expected) {
    d.press(e.undo_button());
    EXPECT_EQ(e.current()->nbr_etats(), expected);
    EXPECT_EQ(e.current()->mon_nom_module(), "steps");
  }
  // Restoring is no change: no snapshot is taken of the restored chart, and
  // the chart before the first change after start is not kept.
  e.run_once();
  d.press(e.undo_button());
  EXPECT_EQ(e.current()->nbr_etats(), 0);
  EXPECT_EQ(e.current()->mon_nom_module(), "steps");
  EXPECT_EQ(e.history().previous(), nullptr);
}

// New does not replace the pending snapshot: for a kind without default
// types, the first change of the new chart undoes back to the chart that was
// current before New, filed once.
TEST(EditorUndo, FirstChangeAfterNewUndoesToTheChartBeforeNew) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.new_named(code::new_basic, "before");
  d.file(code::new_orvane);
  add_star(e.current(), 2);
  e.run_once();
  d.press(e.undo_button());
  EXPECT_EQ(e.current()->mon_modele(), 0);
  EXPECT_EQ(e.current()->mon_nom_module(), "before");
  EXPECT_STREQ(e.model_label()->label(), "Basic Automaton");
  d.press(e.undo_button());
  EXPECT_EQ(e.current()->mon_nom_module(), "");  // before the naming
}

TEST(EditorUndo, ChangeModelIsUndone) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.new_named(code::new_basic, "kinds");
  d.file(code::change_to_synccharts);
  d.press(e.undo_button());
  EXPECT_EQ(e.current()->mon_modele(), 0);
  EXPECT_EQ(e.current()->mon_nom_module(), "kinds");
  EXPECT_EQ(types_of(e.current()), (std::vector<String>{"bool"}));
  EXPECT_STREQ(e.model_label()->label(), "Basic Automaton");
  EXPECT_EQ(editor_driver::items(e.check_menu()).size(), 2u);
}

TEST(EditorUndo, RestoredChartKeepsItsScrollOffsetsAndTakesTheZoomScale) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.file(code::new_orvane);
  d.slide(e.horizontal_scrollbar(), 120);
  d.slide(e.vertical_scrollbar(), 300);
  d.dialogs.input_answers.push_back("scroll");
  d.file(code::name);
  add_star(e.current(), 1);
  e.run_once();
  d.press(e.zoom_out_button());
  d.press(e.undo_button());
  EXPECT_EQ(e.current()->nbr_etats(), 0);
  EXPECT_EQ(e.current()->mon_hscroll(), 120);
  EXPECT_EQ(e.current()->mon_vscroll(), 300);
  EXPECT_EQ(e.current()->mon_echelle(), 25);
}

TEST(EditorUndo, SnapshotsAreCopiesWithoutSheet) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.new_named(code::new_orvane, "copy");
  ASSERT_NE(e.pending_snapshot(), nullptr);
  EXPECT_NE(e.pending_snapshot(), e.current());
  EXPECT_EQ(e.pending_snapshot()->ma_feuille(), nullptr);
  EXPECT_EQ(e.pending_snapshot()->mon_nom_module(), "copy");
}

}  // namespace
