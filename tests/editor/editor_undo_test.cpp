// Undo and redo in the editor: the first edit after opening a chart is
// undone to the file as it was, byte for byte, and redone; a Load starts a
// new history; undo and redo keep the mode and the chart's file; the label
// and menus follow the kind; the edit keys.
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <sstream>

#include "editor_driver.h"
#include "test_support.h"

namespace {

using test_support::editor_driver;
using test_support::TempDir;
using test_support::write_file;
namespace code = test_support;

// The chart in the exact text form that file_text produces, so an undo can be compared against it
// byte for byte: star "off" at (2, 2), star "on" at (5, 2), and one transition from star 0 to star
// 1 with its label at (3.5, 2.5).
const char *const small_chart =
    "Name: small : basic_model:;\n\nType:\n;\n\nInput:\n;\n\nSensor:\n;\n\n"
    "Output:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\n"
    "Pre:\n;\n\nAction:\n;\n\nStar:\nNS: \"off\" 2 2 : -1 :  ,\nNS: \"on\" 5 2 : -1 :  \n;\n\n"
    "Transition:\nFrom: 0 To: 1 By: : 3.5 2.5 0 \"\" / \n;\n";

// Drops every call it is given; the fixture installs it on the current view so that the drawing
// calls made during gestures go nowhere.
struct null_recorder : ofl_recorder {
  void record(const ofl_call &) override {}
};

// Turns sheet units into window pixels for a sheet at (10, 60) at scale 30: u = 2 gives 70 and v =
// 5 gives 210, and the cast truncates any fraction.
int px(double u) { return static_cast<int>(10 + 30 * u); }
int py(double v) { return static_cast<int>(60 + 30 * v); }

// Writes the whole chart through put_znt, under its own module name, into a string, so a test can
// compare every line of the chart at once.
String file_text(const znt_tpen_fichier &chart) {
  std::ostringstream out;
  chart.put_znt(out, chart.mon_nom_module());
  return out.str();
}

// Copies the nbr_types entries that start at ma_table_types into a vector, so the type table can
// be compared as a whole.
std::vector<String> types_of(const visusynccharts *chart) {
  return std::vector<String>(chart->ma_table_types(), chart->ma_table_types() + chart->nbr_types());
}

// A press at (u1, v1), a drag and a release at (u2, v2), in sheet units.
void gesture(visusynccharts *view, double u1, double v1, double u2, double v2) {
  // When the start and end points are the same, the drag goes nowhere and the gesture is a click
  // in place; in insert mode the tests use this to add a star.
  view->push(px(u1), py(v1));
  view->drag(px(u2), py(v2), 0, 0);
  view->release(px(u2), py(v2));
}

class EditorUndo : public ::testing::Test {
 protected:
  // Call this after the editor has a current chart, and again after each Load, so the view that is
  // current at that moment gets the recorder.
  void open(editor_driver &d) { d.editor.current()->ma_vision().set_recorder(&recorder); }
  TempDir dir;
  null_recorder recorder;
};

TEST_F(EditorUndo, FirstEditAfterOpeningIsUndoneToTheFileAndRedone) {
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d(dir.file("small.znt").c_str());
  open(d);
  visusynccharts *view = d.editor.current();
  ASSERT_EQ(view->mon_mode(), visusynccharts::mode_move);
  gesture(view, 2, 2, 4, 5);
  d.editor.run_once();
  // Star 0 moved in x from 2 to 4, so the label, which was at 3.5, moves to 3.5 + 2 / 2 = 4.5.
  ASSERT_EQ(view->ma_table_etats()[0].ma_posx(), 4);
  // The label followed its moving source half the way.
  EXPECT_EQ(view->ma_table_transitions()[0].posx_receptivite(), 4.5);
  // A single undo brings back the text as loaded, and this includes the label's old position.
  d.press(d.editor.undo_button());
  EXPECT_EQ(file_text(*view), small_chart);
  d.press(d.editor.redo_button());
  EXPECT_EQ(view->ma_table_etats()[0].ma_posx(), 4);
  EXPECT_EQ(view->ma_table_etats()[0].ma_posy(), 5);
  EXPECT_EQ(d.editor.current(), view);  // undone in place
  EXPECT_EQ(view->mon_mode(), visusynccharts::mode_move);
  EXPECT_EQ(d.editor.chart_path(), dir.file("small.znt"));
}

// The star added to the unsaved "work" chart is part of a history that the Load throws away, so
// the first undo after the Load must not bring that star back.
TEST_F(EditorUndo, ALoadStartsANewHistoryAndItsFirstEditIsUndoable) {
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d;
  d.new_named(code::new_basic, "work");
  d.editor.current()->change_mode(visusynccharts::mode_insert);
  open(d);
  gesture(d.editor.current(), 3, 3, 3, 3);  // a star
  d.dialogs.file_answers.push_back(dir.file("small.znt"));
  d.file(code::load);  // Discard answers the unsaved question
  open(d);
  visusynccharts *view = d.editor.current();
  // There is nothing to undo yet, so the chart stays exactly as loaded.
  d.press(d.editor.undo_button());
  EXPECT_EQ(file_text(*view), small_chart);  // never the discarded chart
  view->change_mode(visusynccharts::mode_delete);
  // This is the pixel of star "on" at (5, 2); deleting it leaves only "off".
  view->push(px(5), py(2));
  view->release(px(5), py(2));
  ASSERT_EQ(view->nbr_etats(), 1);
  d.press(d.editor.undo_button());
  EXPECT_EQ(file_text(*view), small_chart);
  EXPECT_EQ(view->mon_mode(), visusynccharts::mode_delete);
}

TEST_F(EditorUndo, UndoAfterASaveKeepsTheSavedFile) {
  editor_driver d;
  d.new_named(code::new_basic, "work");
  open(d);
  visusynccharts *view = d.editor.current();
  gesture(view, 3, 3, 3, 3);
  d.dialogs.file_answers.push_back(dir.file("work.znt"));
  d.file(code::save);
  gesture(view, 6, 3, 6, 3);
  // The first undo removes the star that was added after the save, at (6, 3).
  d.press(d.editor.undo_button());
  EXPECT_EQ(view->nbr_etats(), 1);
  EXPECT_EQ(d.editor.chart_path(), dir.file("work.znt"));
  EXPECT_EQ(view->mon_mode(), visusynccharts::mode_insert);  // the next click adds no star by surprise
  d.press(d.editor.undo_button());
  EXPECT_EQ(view->nbr_etats(), 0);
  EXPECT_EQ(d.editor.chart_path(), dir.file("work.znt"));
}

// New "kinds" is followed by two steps, the naming and the change to SyncCharts; each of them is
// undone and redone together with the model number, the type table, the kind's label and the
// number of check-menu items.
TEST_F(EditorUndo, NameAndChangeModelAreStepsWithTheKindsLabelAndMenus) {
  editor_driver d;
  d.new_named(code::new_basic, "kinds");
  d.file(code::change_to_synccharts);
  visusynccharts *view = d.editor.current();
  d.press(d.editor.undo_button());
  EXPECT_EQ(view->mon_modele(), 0);
  EXPECT_EQ(types_of(view), (std::vector<String>{"bool"}));
  EXPECT_STREQ(d.editor.model_label()->label(), "Basic Automaton");
  EXPECT_EQ(editor_driver::items(d.editor.check_menu()).size(), 3u);
  d.press(d.editor.redo_button());
  EXPECT_EQ(view->mon_modele(), 3);
  EXPECT_STREQ(d.editor.model_label()->label(), "SyncCharts");
  EXPECT_EQ(editor_driver::items(d.editor.check_menu()).size(), 4u);
  // After the redo, the first of these two undos goes back before the model change and the second
  // goes back before the naming, which leaves an empty module name.
  d.press(d.editor.undo_button());
  d.press(d.editor.undo_button());
  EXPECT_EQ(view->mon_nom_module(), "");
  d.press(d.editor.undo_button());  // nothing before New
  EXPECT_EQ(view->mon_modele(), 0);
}

TEST_F(EditorUndo, EditKeys) {
  editor_driver d;
  d.new_named(code::new_basic, "keys");
  open(d);
  visusynccharts *view = d.editor.current();
  gesture(view, 3, 3, 3, 3);
  gesture(view, 6, 3, 6, 3);
  // The rows run in order, and each starts from the state the one before it left. Starting from 2
  // stars: Ctrl+Z gives 1, Ctrl+Shift+Z and later Ctrl+Y redo to 2, Ctrl+A selects both, Delete
  // removes both, Ctrl+Z brings both back with no selection, and Ctrl+Q and a plain z are not
  // taken.
  const struct {
    int key;
    bool ctrl, shift, taken;
    int stars, selected;
  } cases[] = {
      {'z', true, false, true, 1, 0},        {'z', true, true, true, 2, 0},
      {'z', true, false, true, 1, 0},        {'y', true, false, true, 2, 0},
      {'a', true, false, true, 2, 2},        {FL_Delete, false, false, true, 0, 0},
      {'z', true, false, true, 2, 0},        {'q', true, false, false, 2, 0},
      {'z', false, false, false, 2, 0},
  };
  for (const auto &c : cases) {
    // If a check fails, the key code of the row is printed with it.
    SCOPED_TRACE(c.key);
    EXPECT_EQ(d.editor.edit_key(c.key, c.ctrl, c.shift), c.taken);
    EXPECT_EQ(view->nbr_etats(), c.stars);
    EXPECT_EQ(static_cast<int>(view->selected_stars().size()), c.selected);
  }
}

}  // namespace
