// What keeps a user's chart: the Save / Discard / Cancel question before
// Quit, a close request, New and Load; the title's file name and unsaved
// mark; Save writing back to the chart's own file; the module-name rule; one
// undo step per drag; stars kept on the sheet.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include "chartfile/parse_znt.h"
#include "editor_driver.h"
#include "model/znt_names.h"
#include "test_support.h"

namespace {

using test_support::editor_driver;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace code = test_support;

const char *const small_chart =
    "Name: small : basic_model:;\n\nType:\n;\n\nInput:\n;\n\nSensor:\n;\n\n"
    "Output:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\n"
    "Pre:\n;\n\nAction:\n;\n\nStar:\nNS: \"off\" 2 2 : -1 :  ,\nNS: \"on\" 5 2 : -1 :  \n;\n\n"
    "Transition:\n;\n";

struct null_recorder : ofl_recorder {
  void record(const ofl_call &) override {}
};

// The editor's sheet is at (10, 60) in its window: sheet point (u, v) at
// scale 30 without scrolling is the pixel (10 + 30u, 60 + 30v).
int px(double u) { return static_cast<int>(10 + 30 * u); }
int py(double v) { return static_cast<int>(60 + 30 * v); }

// A changed chart: a named SyncCharts chart with one star.
void changed_chart(editor_driver &d) {
  d.new_named(code::new_synccharts, "work");
  d.editor.current()->add_fin_etat(znt_tpen_etat(1, "s", 1, 1, znt_run_instance()));
  d.editor.run_once();
}

void close_request(editor_driver &d) {
  Fl::handle(FL_CLOSE, d.editor.window());
  d.editor.run_once();
}

TEST(UnsavedChanges, NewAndLoadedChartsAreCleanEditsAreNot) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d(dir.file("small.znt").c_str());
  OFD_editeur &e = d.editor;
  EXPECT_FALSE(e.unsaved_changes());
  EXPECT_EQ(e.title_text(), "zentix - small.znt");
  EXPECT_STREQ(e.window()->label(), "zentix - small.znt");
  e.current()->add_fin_etat(znt_tpen_etat(1, "s", 1, 1, znt_run_instance()));
  e.run_once();
  EXPECT_TRUE(e.unsaved_changes());
  EXPECT_STREQ(e.window()->label(), "zentix - small.znt *");
  // Saving to its own file makes it clean again; so does undoing back to it.
  d.dialogs.file_answers.push_back(dir.file("small.znt"));
  d.file(code::save_as);
  EXPECT_FALSE(e.unsaved_changes());
  EXPECT_STREQ(e.window()->label(), "zentix - small.znt");

  d.file(code::new_basic);
  EXPECT_TRUE(d.dialogs.questions.empty());
  EXPECT_FALSE(e.unsaved_changes());
  EXPECT_STREQ(e.window()->label(), "zentix");
  d.dialogs.input_answers.push_back("named");
  d.file(code::name);
  EXPECT_STREQ(e.window()->label(), "zentix *");
  // The name confirmed as it was proposed is no edit.
  d.dialogs.input_answers.push_back("named");
  const int signature = e.current()->modif_signature();
  d.file(code::name);
  EXPECT_EQ(e.current()->modif_signature(), signature);
}

// Undo and redo find the saved chart again: the title loses its "*" when the
// history is back at the save, and gets it again when it leaves it.
TEST(UnsavedChanges, UndoBackToTheSavedChartIsClean) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d(dir.file("small.znt").c_str());
  OFD_editeur &e = d.editor;
  const auto rename = [&](const char *name) {
    d.dialogs.input_answers.push_back(name);
    d.file(code::name);
  };
  const char *clean = "zentix - small.znt";
  const char *changed = "zentix - small.znt *";
  rename("first");
  EXPECT_STREQ(e.window()->label(), changed);
  d.press(e.undo_button());
  EXPECT_STREQ(e.window()->label(), clean);
  d.press(e.redo_button());
  EXPECT_STREQ(e.window()->label(), changed);

  // Saved after the rename: undoing it is a change, redoing it is clean.
  d.file(code::save);
  EXPECT_STREQ(e.window()->label(), clean);
  rename("second");
  d.press(e.undo_button());
  EXPECT_STREQ(e.window()->label(), clean);
  d.press(e.undo_button());
  EXPECT_STREQ(e.window()->label(), changed);
  d.press(e.redo_button());
  EXPECT_STREQ(e.window()->label(), clean);

  // A new step after undoing leaves the saved state for good.
  d.press(e.undo_button());
  rename("third");
  d.press(e.undo_button());
  EXPECT_STREQ(e.window()->label(), changed);
}

// Each way of leaving or replacing the chart asks when it has unsaved
// changes; Cancel keeps everything, Discard goes on.
TEST(UnsavedChanges, QuitCloseNewAndLoadAskFirst) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  const struct {
    const char *name;
    std::function<void(editor_driver &)> act;
    // Gone on: the loop stopped, or another chart is current.
    std::function<bool(editor_driver &)> went_on;
  } triggers[] = {
      {"Quit", [](editor_driver &d) { d.file(code::quit); },
       [](editor_driver &d) { return !d.editor.running(); }},
      {"close", close_request,
       [](editor_driver &d) { return !d.editor.running(); }},
      {"New", [](editor_driver &d) { d.file(code::new_basic); },
       [](editor_driver &d) { return d.editor.current()->mon_modele() == 0; }},
      {"Load",
       [&](editor_driver &d) {
         d.dialogs.file_answers.push_back(dir.file("small.znt"));
         d.file(code::load);
       },
       [](editor_driver &d) { return d.editor.current()->mon_nom_module() == "small"; }},
  };
  for (const auto &t : triggers) {
    SCOPED_TRACE(t.name);
    editor_driver d;
    changed_chart(d);
    const visusynccharts *chart = d.editor.current();

    d.dialogs.choice_answers.push_back(0);  // Cancel
    t.act(d);
    ASSERT_EQ(d.dialogs.questions.size(), 1u);
    EXPECT_EQ(d.dialogs.questions[0],
              "The chart \"work\" has unsaved changes.\nSave them before going on?");
    EXPECT_TRUE(d.editor.running());
    EXPECT_TRUE(d.editor.window()->shown());
    EXPECT_EQ(d.editor.current(), chart);
    EXPECT_EQ(d.editor.current()->nbr_etats(), 1);
    d.dialogs.file_answers.clear();

    d.dialogs.choice_answers.push_back(2);  // Discard
    t.act(d);
    EXPECT_EQ(d.dialogs.questions.size(), 2u);
    EXPECT_TRUE(t.went_on(d));
  }
}

// Save saves to the chart's own file, asking for one when it has none; a
// save that fails discards nothing.
TEST(UnsavedChanges, SaveAnswerSavesFirstAndAFailedSaveKeepsTheChart) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  {
    editor_driver d(dir.file("small.znt").c_str());
    d.editor.current()->add_fin_etat(znt_tpen_etat(1, "added", 1, 1, znt_run_instance()));
    d.editor.run_once();
    d.dialogs.choice_answers.push_back(1);
    d.file(code::quit);
    EXPECT_FALSE(d.editor.running());
    EXPECT_TRUE(d.dialogs.choosers.empty());  // no chooser: its own file
    EXPECT_NE(read_file(dir.file("small.znt")).find("\"added\""), String::npos);
  }
  {
    editor_driver d;
    changed_chart(d);
    d.dialogs.choice_answers.push_back(1);
    d.dialogs.file_answers.push_back(dir.file("no_such_dir/work.znt"));
    d.file(code::quit);
    EXPECT_TRUE(d.editor.running());
    ASSERT_EQ(d.dialogs.choosers.size(), 1u);
    EXPECT_EQ(d.dialogs.choosers[0].proposed, "work.znt");
    EXPECT_EQ(d.editor.current()->nbr_etats(), 1);
    EXPECT_TRUE(d.editor.unsaved_changes());
  }
}

// Escape reaches the window's callback as a shortcut: it must not close it.
TEST(UnsavedChanges, EscapeDoesNotCloseTheWindow) {
  editor_driver d;
  changed_chart(d);
  const int saved_key = Fl::e_keysym;
  Fl::e_keysym = FL_Escape;
  Fl::handle(FL_SHORTCUT, d.editor.window());
  Fl::e_keysym = saved_key;
  d.editor.run_once();
  EXPECT_TRUE(d.editor.running());
  EXPECT_TRUE(d.editor.window()->shown());
  EXPECT_TRUE(d.dialogs.questions.empty());
}

// The chooser proposes the file the chart came from or was last saved to;
// the module name in the working directory only for a chart never saved.
TEST(SaveProposal, OwnFileFirstModuleNameForANewChart) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  write_file(dir.file("old.sct"), small_chart);
  editor_driver d(dir.file("small.znt").c_str());
  d.dialogs.file_answers.push_back(dir.file("small.znt"));
  d.file(code::save_as);
  ASSERT_EQ(d.dialogs.choosers.size(), 1u);
  EXPECT_EQ(d.dialogs.choosers[0].proposed, dir.file("small.znt"));
  EXPECT_EQ(read_file(dir.file("small.znt")), small_chart);

  d.dialogs.file_answers.push_back(dir.file("copy.znt"));
  d.file(code::save_as);
  d.file(code::save_as);  // cancelled: only the proposal is looked at
  EXPECT_EQ(d.dialogs.choosers.back().proposed, dir.file("copy.znt"));
  EXPECT_EQ(d.editor.chart_path(), dir.file("copy.znt"));

  d.dialogs.file_answers.push_back(dir.file("old.sct"));
  d.file(code::load);
  d.file(code::save_as);
  EXPECT_EQ(d.dialogs.choosers.back().proposed, dir.file("old.znt"));

  d.new_named(code::new_basic, "fresh");
  d.file(code::save);
  EXPECT_EQ(d.dialogs.choosers.back().proposed, "fresh.znt");
}

// A loaded chart keeps its type table as read (a basic automaton without
// "bool" stays so); New and Change model add the kind's types.
TEST(LoadKeepsTables, NoPredefinedTypeIsAdded) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d;
  d.dialogs.file_answers.push_back(dir.file("small.znt"));
  d.file(code::load);
  ASSERT_NE(d.editor.current(), nullptr);
  EXPECT_EQ(d.editor.current()->nbr_types(), 0);
  EXPECT_FALSE(d.editor.unsaved_changes());
  d.dialogs.file_answers.push_back(dir.file("again.znt"));
  d.file(code::save_as);
  EXPECT_EQ(read_file(dir.file("again.znt")), small_chart);
}

TEST(NameRule, NameRefusesNamesTheChartFileCannotStore) {
  const char *const refused[] = {"my chart", "traffic-light", "2024", "a.b", "Run", "Type", "NS"};
  for (const char *name : refused) {
    SCOPED_TRACE(name);
    editor_driver d;
    d.new_named(code::new_basic, "good");
    d.dialogs.input_answers.push_back(name);
    d.file(code::name);
    EXPECT_EQ(d.editor.current()->mon_nom_module(), "good");
    EXPECT_EQ(d.dialogs.messages, std::vector<String>{"\n" + znt_name_problem(name) + "\n"});
  }
  editor_driver d;
  d.new_named(code::new_basic, "Run_2");
  EXPECT_EQ(d.editor.current()->mon_nom_module(), "Run_2");
}

class MoveGesture : public ::testing::Test {
 protected:
  void SetUp() override {
    changed_chart(d);
    view()->ma_vision().set_recorder(&recorder);
    view()->change_mode(visusynccharts::mode_move);
  }
  visusynccharts *view() { return d.editor.current(); }
  // Press on the star at (1, 1), drag through points, release at the last.
  void drag_star(const std::vector<std::pair<int, int>> &points) {
    view()->motion(px(1), py(1));
    ASSERT_EQ(view()->highlight_kind(), visusynccharts::hl_star);
    view()->push(px(1), py(1));
    for (auto [x, y] : points) {
      view()->drag(x, y, 0, 0);
      d.editor.run_once();
    }
    view()->release(points.back().first, points.back().second);
    d.editor.run_once();
  }
  editor_driver d;
  null_recorder recorder;
};

TEST_F(MoveGesture, ADragIsOneUndoStep) {
  const std::size_t steps = view()->history().undo_steps();
  drag_star({{px(2), py(1)}, {px(3), py(2)}, {px(4), py(3)}, {px(6), py(4)}});
  EXPECT_DOUBLE_EQ(view()->ma_table_etats()[0].ma_posx(), 6);
  EXPECT_DOUBLE_EQ(view()->ma_table_etats()[0].ma_posy(), 4);
  EXPECT_EQ(view()->history().undo_steps(), steps + 1);
  d.press(d.editor.undo_button());
  EXPECT_DOUBLE_EQ(view()->ma_table_etats()[0].ma_posx(), 1);
  EXPECT_DOUBLE_EQ(view()->ma_table_etats()[0].ma_posy(), 1);
  EXPECT_EQ(view()->nbr_etats(), 1);
}

// Dragged past the sheet's top-left corner, the star stops at 0 on each
// axis, stays reachable and the saved chart loads.
TEST_F(MoveGesture, StarsStopAtTheSheetsTopLeftCorner) {
  TempDir dir;
  drag_star({{px(0), py(0)}, {2, 30}, {-200, -300}});
  EXPECT_DOUBLE_EQ(view()->ma_table_etats()[0].ma_posx(), 0);
  EXPECT_DOUBLE_EQ(view()->ma_table_etats()[0].ma_posy(), 0);
  view()->motion(px(0), py(0));
  EXPECT_EQ(view()->highlight_kind(), visusynccharts::hl_star);
  d.dialogs.file_answers.push_back(dir.file("work.znt"));
  d.file(code::save);
  std::unique_ptr<znt_tpen_fichier> back = parse(dir.file("work.znt"));
  ASSERT_NE(back, nullptr);
  EXPECT_DOUBLE_EQ(back->ma_table_etats()[0].ma_posx(), 0);
  EXPECT_DOUBLE_EQ(back->ma_table_etats()[0].ma_posy(), 0);
}

}  // namespace
