// The editor's main window and its File, I/O and Check commands, driven
// through its widgets.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor_driver.h"
#include "test_support.h"
#include "util/notify.h"

namespace {

using test_support::editor_driver;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace code = test_support;

// A basic-model chart named "small" with one bool input b, two stars "off" and "on", and one
// transition from star 0 to star 1 guarded by b. The load tests expect it to come back as a Basic
// Automaton with two stars. The Check test relies on its determinism check returning 0, so that a
// report window opens.
const char *const small_chart =
    "Name: small : basic_model:;\n\nType:\nbool\n;\n\nInput:\nb: bool\n;\n\nSensor:\n;\n\n"
    "Output:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\n"
    "Pre:\n;\n\nAction:\n;\n\nStar:\nNS: \"off\" 2 2 : -1 :  ,\nNS: \"on\" 5 2 : -1 :  \n;\n\n"
    "Transition:\nFrom: 0 To: 1 By: 3.5,1.2 : 3.5 0.8 0 \"b\" / \n;\n";

// A SyncCharts chart named "iface" with an Encapsulation section and no Star or Transition
// section. EncapsulatedChartIsRejected needs a load of this text to be refused while the editor
// keeps no model.
const char *const encapsulated_chart =
    "Name: iface : synccharts_model:;\n\nType:\nboolean\n;\n\nInput:\nreq: boolean\n;\n\n"
    "Sensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\n"
    "Constant:\n;\n\nPre:\n;\n\nAction:\n;\n\nEncapsulation:\n;\n";

// Copies nbr_types() entries, starting at ma_table_types(), into a vector. This lets a whole type
// table be compared, in order, in one EXPECT_EQ.
std::vector<String> types_of(const visusynccharts *chart) {
  return std::vector<String>(chart->ma_table_types(), chart->ma_table_types() + chart->nbr_types());
}

// A freshly built editor already has a chart view, but with no model (kind -1). It sits at zoom
// index 6, where the scale is 30, in insert mode with mode button 1 down.
TEST(EditorWindow, StartsWithNoModelAndItsMenus) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  EXPECT_STREQ(e.window()->label(), "zentix");
  EXPECT_EQ(e.window()->w(), 1000);
  EXPECT_EQ(e.window()->h(), 600);
  EXPECT_STREQ(e.model_label()->label(), "No model");
  EXPECT_STREQ(e.title_line()->value(), "zentix: Synccharts Editor  v. 3.10.0");
  // With no model, the I/O menu offers only Inputs and Outputs. Creating or loading a chart
  // replaces these items with the kind's own list.
  EXPECT_EQ(editor_driver::items(e.io_menu()), (std::vector<String>{"  Inputs  ", "  Outputs "}));
  EXPECT_EQ(editor_driver::items(e.types_menu()), (std::vector<String>{" Modify "}));
  EXPECT_EQ(editor_driver::items(e.check_menu()),
            (std::vector<String>{" IO and other signals ", " Determinism ", " Verify "}));
  ASSERT_NE(e.current(), nullptr);
  EXPECT_EQ(e.current()->mon_modele(), -1);
  EXPECT_EQ(e.zoom_index(), 6);
  EXPECT_EQ(e.current()->mon_echelle(), 30);
  EXPECT_EQ(e.current()->mon_mode(), visusynccharts::mode_insert);
  EXPECT_EQ(e.mode_button(1)->value(), 1);
  ASSERT_NE(e.current()->ma_feuille(), nullptr);
  // The sheet is a direct child of the window and also its resizable widget. Resizing the window
  // therefore grows the drawing area rather than the toolbar.
  EXPECT_EQ(e.current()->ma_feuille()->parent(), e.window());
  EXPECT_EQ(e.window()->resizable(), e.current()->ma_feuille());
  EXPECT_TRUE(e.window()->shown());
}

// File menu codes are one-based. Code c is the item at index c - 1, which is why each entry below
// is read at code - 1.
TEST(EditorWindow, FileMenuCodesNameTheirEntries) {
  editor_driver d;
  const Fl_Menu_Button *menu = d.editor.file_menu();
  const struct {
    int code;
    const char *text;
  } entries[] = {{code::new_basic, " basic automaton "},
                 {code::new_synccharts, " SyncCharts "},
                 {code::name, "  Name "},
                 {code::load, "  Load  "},
                 {code::save, "  Save  "},
                 {code::save_as, "  Save As "},
                 {code::export_xfig, " Xfig "},
                 {code::export_inkscape, " Inkscape SVG"},
                 {code::change_to_basic, " basic automaton "},
                 {code::change_to_synccharts, " SyncCharts "},
                 {code::about, "  About "},
                 {code::quit, "  Quit  "}};
  // The streamed code names the failing entry, since several entries share a text: " basic
  // automaton " and " SyncCharts " appear under both New and Change model.
  for (const auto &entry : entries) EXPECT_STREQ(menu->text(entry.code - 1), entry.text) << entry.code;
  // The item at code - 2 is the submenu title just before the first entry of its group: "New"
  // before new_basic, "Change model" before change_to_basic, "Recent" before the first recent
  // chart.
  EXPECT_STREQ(menu->text(code::new_basic - 2), "  New");
  EXPECT_STREQ(menu->text(code::change_to_basic - 2), "  Change model");
  EXPECT_STREQ(menu->text(code::recent_first - 2), "  Recent");
}

// One row per chart kind. code is the File command that creates the kind, and kind is the expected
// mon_modele value. io_items is the exact I/O menu, and types the default type table. io_run says
// whether the Check menu gains " IO Run " between Determinism and Verify.
struct kind_case {
  int code;
  int kind;
  const char *label;
  std::vector<String> io_items;
  std::vector<String> types;
  bool io_run;
};

class NewChart : public ::testing::TestWithParam<kind_case> {};

TEST_P(NewChart, SetsKindLabelMenusAndDefaultTypes) {
  const kind_case &c = GetParam();
  editor_driver d;
  OFD_editeur &e = d.editor;
  // Mode button 4 is pressed first so the test can show that creating a chart resets the view to
  // insert mode: button 1 goes on and button 4 goes off.
  d.press(e.mode_button(4));
  d.file(c.code);
  ASSERT_NE(e.current(), nullptr);
  EXPECT_EQ(e.current()->mon_modele(), c.kind);
  EXPECT_EQ(e.current()->mon_nom_module(), "");
  EXPECT_STREQ(e.model_label()->label(), c.label);
  EXPECT_EQ(editor_driver::items(e.io_menu()), c.io_items);
  EXPECT_EQ(types_of(e.current()), c.types);
  std::vector<String> checks{" IO and other signals ", " Determinism "};
  if (c.io_run) checks.push_back(" IO Run ");
  checks.push_back(" Verify ");
  EXPECT_EQ(editor_driver::items(e.check_menu()), checks);
  EXPECT_EQ(e.current()->mon_mode(), visusynccharts::mode_insert);
  EXPECT_EQ(e.mode_button(1)->value(), 1);
  EXPECT_EQ(e.mode_button(4)->value(), 0);
  EXPECT_EQ(e.zoom_index(), 6);
  EXPECT_TRUE(d.dialogs.messages.empty());
}

// Kinds run from 0 to 3. Orvane starts with an empty type table. Only Orvane and SyncCharts add
// the IO Run check.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, NewChart,
    ::testing::Values(
        kind_case{code::new_basic, 0, "Basic Automaton",
                  {"  Inputs  ", "  Outputs  ", " Constants  "}, {"bool"}, false},
        kind_case{code::new_parallel, 1, "Parallel Automata",
                  {"  Inputs  ", "  Outputs  ", "  Locals"}, {"bool"}, false},
        kind_case{code::new_orvane, 2, "Orvane",
                  {"  Inputs  ", "  Outputs ", "  Locals ", "  Runs  ", "  Methods ",
                   "  Constants ", "  Pres "},
                  {}, true},
        kind_case{code::new_synccharts, 3, "SyncCharts",
                  {"  Inputs  ", "  Outputs ", "  Locals ", "  Runs  ", "  Functions ",
                   "  Constants ", "  Variables ", "  Sensors "},
                  {"boolean", "integer", "float", "double", "string"}, true}));

// The prompt's default text is the current module name: "" the first time, "first" the second. An
// empty answer leaves the name unchanged instead of clearing it.
TEST(EditorName, AsksForTheModuleNameAndKeepsItOnAnEmptyAnswer) {
  editor_driver d;
  d.file(code::new_synccharts);
  d.dialogs.input_answers = {"first", ""};
  d.file(code::name);
  EXPECT_EQ(d.editor.current()->mon_nom_module(), "first");
  d.file(code::name);  // empty answer or cancelled dialog
  EXPECT_EQ(d.editor.current()->mon_nom_module(), "first");
  ASSERT_EQ(d.dialogs.prompts.size(), 2u);
  EXPECT_EQ(d.dialogs.prompts[0], (std::pair<String, String>{"New module name", ""}));
  EXPECT_EQ(d.dialogs.prompts[1], (std::pair<String, String>{"New module name", "first"}));
}

// Chart commands refuse a chart without a model kind or a module name.
TEST(EditorPreconditions, ChartCommandsAskForAModelThenForAName) {
  // With no model, Name says "CREATE OR LOAD". Save, the Determinism check and the Types menu each
  // say "CREATE, CHANGE MODEL OR LOAD". After new_basic the chart has a kind but no name, so
  // Export and I/O each ask for the module name. This gives the six messages in the order asserted
  // below.
  editor_driver d;
  d.file(code::name);
  d.file(code::save);
  d.pick(d.editor.check_menu(), 2);
  d.pick(d.editor.types_menu(), 1);
  d.file(code::new_basic);
  d.file(code::export_xfig);
  d.pick(d.editor.io_menu(), 1);
  EXPECT_EQ(d.dialogs.messages,
            (std::vector<String>{"\nCREATE OR LOAD AN AUTOMATON FIRST!\n",
                                 "\nCREATE, CHANGE MODEL OR LOAD AN AUTOMATON FIRST!\n",
                                 "\nCREATE, CHANGE MODEL OR LOAD AN AUTOMATON FIRST!\n",
                                 "\nCREATE, CHANGE MODEL OR LOAD AN AUTOMATON FIRST!\n",
                                 "\nNAME THE AUTOMATON MODULE FIRST!\n",
                                 "\nNAME THE AUTOMATON MODULE FIRST!\n"}));
  // Every refused command stopped before opening a prompt or a file chooser.
  EXPECT_TRUE(d.dialogs.prompts.empty());
  EXPECT_TRUE(d.dialogs.choosers.empty());
}

// With no file yet, Save opens the chooser on the module name plus ".znt". The Orvane kind also
// leaves an "m.ov" file beside the chart.
TEST(EditorSave, OrvaneChartAlsoWritesItsOvFile) {
  TempDir dir;
  editor_driver d;
  d.new_named(code::new_orvane, "m");
  d.dialogs.file_answers.push_back(dir.file("m.znt"));
  d.file(code::save);
  ASSERT_EQ(d.dialogs.choosers.size(), 1u);
  EXPECT_EQ(d.dialogs.choosers[0].title, "save znt file");
  EXPECT_EQ(d.dialogs.choosers[0].pattern, "*.znt");
  EXPECT_EQ(d.dialogs.choosers[0].proposed, "m.znt");
  const String saved = read_file(dir.file("m.znt"));
  EXPECT_EQ(saved.substr(0, saved.find('\n')), "Name: m : orvane_model:;");
  EXPECT_TRUE(test_support::file_exists(dir.file("m.ov")));
}

TEST(EditorSave, OtherKindsWriteOnlyTheChartFile) {
  TempDir dir;
  editor_driver d;
  d.new_named(code::new_synccharts, "s");
  d.dialogs.file_answers.push_back(dir.file("s"));  // ".znt" is added
  d.file(code::save);
  const String saved = read_file(dir.file("s.znt"));
  EXPECT_EQ(saved.substr(0, saved.find('\n')), "Name: s : synccharts_model:;");
  EXPECT_FALSE(test_support::file_exists(dir.file("s.ov")));
}

// A save or export that cannot reach its file says so instead of passing
// for done.
TEST(EditorSave, UnwritablePathIsReported) {
  // The parent folders do not exist, so opening the file fails. Each message carries the full path
  // followed by the system's error text. The Xfig export reports the same way.
  TempDir dir;
  editor_driver d;
  d.new_named(code::new_synccharts, "s");
  const std::string path = dir.file("missing/folder/s.znt");
  d.dialogs.file_answers.push_back(path);
  d.file(code::save);
  d.dialogs.file_answers.push_back(dir.file("missing/s.fig"));
  d.file(code::export_xfig);
  EXPECT_EQ(d.dialogs.messages,
            (std::vector<String>{
                "\nFILE NOT WRITTEN: " + path + ": No such file or directory\n",
                "\nFILE NOT WRITTEN: " + dir.file("missing/s.fig") +
                    ": No such file or directory\n"}));
}

// No file answer is queued, so the chooser returns as if cancelled. The temporary folder stays
// empty: no ".znt" and no ".ov" is written.
TEST(EditorSave, CancelledChooserWritesNothing) {
  TempDir dir;
  editor_driver d;
  d.new_named(code::new_orvane, "m");
  d.file(code::save);  // no answer queued: cancelled
  EXPECT_EQ(d.dialogs.choosers.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Each export proposes the module name with its own extension. An answer whose extension is wrong
// ("out.znt") or missing ("pic") is written as out.fig or pic.svg.
TEST(EditorExport, ExportsProposeTheModuleNameAndWriteTheFile) {
  const struct {
    int code;
    const char *title;
    const char *pattern;
    const char *proposed;
    const char *answer;
    const char *written;
  } cases[] = {
      {code::export_xfig, "save xfig file", "*.fig", "x.fig", "out.znt", "out.fig"},
      {code::export_inkscape, "save inkscape file", "*.svg", "x.svg", "pic", "pic.svg"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    editor_driver d;
    d.new_named(code::new_basic, "x");
    d.dialogs.file_answers.push_back(dir.file(c.answer));
    d.file(c.code);
    ASSERT_EQ(d.dialogs.choosers.size(), 1u);
    EXPECT_EQ(d.dialogs.choosers[0].title, c.title);
    EXPECT_EQ(d.dialogs.choosers[0].pattern, c.pattern);
    EXPECT_EQ(d.dialogs.choosers[0].proposed, c.proposed);
    EXPECT_TRUE(test_support::file_exists(dir.file(c.written))) << c.written;
  }
}

// A zoom-in before the load shows that loading resets to zoom index 6, scale 30. A loaded chart
// opens in move mode with button 3 down, its star counter set to its two stars. The load also
// leaves a ".log" file beside the chart.
TEST(EditorLoad, LoadsAChartInMoveMode) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.file(code::new_synccharts);
  d.press(e.zoom_in_button());
  d.dialogs.file_answers.push_back(dir.file("small.znt"));
  d.file(code::load);
  ASSERT_EQ(d.dialogs.choosers.size(), 1u);
  EXPECT_EQ(d.dialogs.choosers[0].title, "znt file selection");
  EXPECT_EQ(d.dialogs.choosers[0].pattern, "*.znt");
  EXPECT_EQ(d.dialogs.choosers[0].proposed, "");
  ASSERT_NE(e.current(), nullptr);
  EXPECT_EQ(e.current()->mon_nom_module(), "small");
  EXPECT_EQ(e.current()->nbr_etats(), 2);
  EXPECT_EQ(e.current()->star_counter(), 2u);
  EXPECT_EQ(e.current()->mon_mode(), visusynccharts::mode_move);
  EXPECT_EQ(e.mode_button(3)->value(), 1);
  EXPECT_EQ(e.mode_button(1)->value(), 0);
  EXPECT_EQ(e.zoom_index(), 6);
  EXPECT_EQ(e.current()->mon_echelle(), 30);
  EXPECT_STREQ(e.model_label()->label(), "Basic Automaton");
  EXPECT_EQ(editor_driver::items(e.io_menu()).size(), 3u);
  EXPECT_EQ(editor_driver::items(e.check_menu()).size(), 3u);
  EXPECT_TRUE(d.dialogs.messages.empty());
  EXPECT_TRUE(test_support::file_exists(dir.file("small.znt.log")));
}

// A ".sct" file loads like a ".znt" one. It first shows one notice about the old extension.
TEST(EditorLoad, OldExtensionShowsItsNoticeAndLoads) {
  TempDir dir;
  write_file(dir.file("x.sct"), small_chart);
  editor_driver d;
  d.dialogs.file_answers.push_back(dir.file("x.sct"));
  d.file(code::load);
  EXPECT_EQ(d.dialogs.messages,
            (std::vector<String>{
                "BE CAREFUL !\nDue to problems of transmissions with some mailer systems,\n"
                "the extension of zentix files has changed to \".znt\". The old \".sct\" "
                "extension is accepted yet ..."}));
  ASSERT_NE(d.editor.current(), nullptr);
  EXPECT_EQ(d.editor.current()->mon_nom_module(), "small");
}

// A load that fails keeps the chart, its view and its history, and says
// why: a file that cannot be read, or the located error of a bad one.
TEST(EditorLoad, FailedLoadKeepsTheChartAndSaysWhy) {
  // bad.znt stops right after its Type section. The three cases are a missing file, a folder, and
  // a file with a syntax error; only the syntax error has no fixed text.
  TempDir dir;
  write_file(dir.file("bad.znt"), "Name: m : basic_model:;\nType:\nbool\n");
  const struct {
    String path;
    String message;
  } cases[] = {
      {dir.file("absent.znt"), "\nFILE NOT FOUND!\n"},
      {dir.path(), "\nFILE NOT FOUND!\n"},
      {dir.file("bad.znt"), ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    editor_driver d;
    OFD_editeur &e = d.editor;
    // The star is inserted through the chart's history so that Undo can later remove it.
    // modif_signature is taken just before the load to prove the failed load changed nothing.
    d.new_named(code::new_orvane, "kept");
    insert_star(*e.current(), e.current()->history(),
                znt_tpen_etat(1, "s", 2, 2, znt_run_instance()));
    e.run_once();
    const visusynccharts *before = e.current();
    const int signature = before->modif_signature();
    d.dialogs.file_answers.push_back(c.path);
    d.file(code::load);
    // The very same view object must still be current. A failed load may not swap the chart out,
    // even for an equal one.
    ASSERT_EQ(e.current(), before);
    EXPECT_EQ(e.current()->modif_signature(), signature);
    EXPECT_EQ(e.current()->nbr_etats(), 1);
    EXPECT_EQ(e.current()->ma_feuille()->parent(), e.window());
    EXPECT_STREQ(e.model_label()->label(), "Orvane");
    ASSERT_EQ(d.dialogs.messages.size(), 1u);
    // A syntax error is reported as "\n" followed by the path, a colon, the line and the message.
    // Only that prefix is checked.
    if (c.message.empty())  // the located syntax error: path:line: message
      EXPECT_EQ(d.dialogs.messages[0].rfind("\n" + c.path + ":", 0), 0u) << d.dialogs.messages[0];
    else
      EXPECT_EQ(d.dialogs.messages[0], c.message);
    // The history is there too: one Und takes the star away.
    d.press(e.undo_button());
    // One Undo empties the star list but keeps the name "kept". This shows the history survived
    // the failed load along with the chart.
    EXPECT_EQ(e.current()->nbr_etats(), 0);
    EXPECT_EQ(e.current()->mon_nom_module(), "kept");
  }
}

// The rejected chart never becomes current: the editor still has its empty start chart and "No
// model".
TEST(EditorLoad, EncapsulatedChartIsRejected) {
  TempDir dir;
  write_file(dir.file("iface.znt"), encapsulated_chart);
  editor_driver d;
  const visusynccharts *before = d.editor.current();
  d.dialogs.file_answers.push_back(dir.file("iface.znt"));
  d.file(code::load);
  EXPECT_EQ(d.editor.current(), before);
  EXPECT_EQ(d.dialogs.messages,
            (std::vector<String>{"\nENCAPSULATED AUTOMATON!\nloading operation rejected...\n"}));
  EXPECT_STREQ(d.editor.model_label()->label(), "No model");
}

// With no file answer queued the Load chooser is cancelled. The named chart stays current and its
// sheet stays in the window.
TEST(EditorLoad, CancelledChooserKeepsTheChart) {
  editor_driver d;
  d.new_named(code::new_basic, "kept");
  d.file(code::load);
  ASSERT_NE(d.editor.current(), nullptr);
  EXPECT_EQ(d.editor.current()->mon_nom_module(), "kept");
  EXPECT_EQ(d.editor.current()->ma_feuille()->parent(), d.editor.window());
}

// A path given to the driver is loaded at start just as a Load would: move mode, with the kind's
// label.
TEST(EditorLoad, ChartGivenAtStartIsLoaded) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d(dir.file("small.znt").c_str());
  ASSERT_NE(d.editor.current(), nullptr);
  EXPECT_EQ(d.editor.current()->mon_nom_module(), "small");
  EXPECT_EQ(d.editor.current()->mon_mode(), visusynccharts::mode_move);
  EXPECT_STREQ(d.editor.model_label()->label(), "Basic Automaton");
}

// Changing the kind keeps the stars and transitions. The new kind's default types are appended
// after those already declared, so "bool" stays first. Going back to basic adds nothing, because
// "bool" is already in the table: the count stays at 6.
TEST(EditorChangeModel, KeepsTheChartAndAddsTheKindsDefaultTypes) {
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d(dir.file("small.znt").c_str());
  OFD_editeur &e = d.editor;
  d.file(code::change_to_synccharts);
  EXPECT_EQ(e.current()->mon_modele(), 3);
  EXPECT_EQ(e.current()->nbr_etats(), 2);
  EXPECT_EQ(e.current()->nbr_transitions(), 1);
  EXPECT_EQ(types_of(e.current()),
            (std::vector<String>{"bool", "boolean", "integer", "float", "double", "string"}));
  EXPECT_STREQ(e.model_label()->label(), "SyncCharts");
  EXPECT_EQ(editor_driver::items(e.io_menu()).size(), 8u);
  EXPECT_EQ(editor_driver::items(e.check_menu()).size(), 4u);
  // The components are recomputed for the new kind.
  EXPECT_EQ(e.current()->mes_composantes().size(), 1u);
  d.file(code::change_to_basic);
  EXPECT_EQ(e.current()->mon_modele(), 0);
  EXPECT_EQ(types_of(e.current()).size(), 6u);  // "bool" is there already
  EXPECT_STREQ(e.model_label()->label(), "Basic Automaton");
}

// Each I/O position opens the declaration dialog of the chart's kind; the
// dialog is recognised by its title and cancelled.
TEST(EditorIO, PositionsOpenTheDialogsOfTheKind) {
  // position is the one-based item in the I/O menu, or in the Types menu when types_menu is set.
  // title is matched against a widget label inside the opened dialog.
  const struct {
    int new_code;
    bool types_menu;
    int position;
    const char *title;
  } cases[] = {
      {code::new_basic, false, 1, "INPUTS monitor"},
      {code::new_basic, false, 3, "Constant monitor"},  // kind 0: third item "Constants"
      {code::new_parallel, false, 3, "LOCALS monitor"},
      {code::new_orvane, false, 4, "EXTERNAL RUNS monitor"},
      {code::new_orvane, false, 7, "Pres monitor"},
      {code::new_synccharts, false, 2, "OUTPUTS monitor"},
      {code::new_synccharts, false, 5, "Functions monitor"},
      {code::new_synccharts, false, 6, "Constant monitor"},
      {code::new_synccharts, false, 7, "VARIABLES monitor"},
      {code::new_synccharts, false, 8, "SENSORS monitor"},
      {code::new_synccharts, true, 1, "Types monitor"},
  };
  for (const auto &c : cases) {
    editor_driver d;
    d.new_named(c.new_code, "io");
    bool titled = false;
    // The script runs once the dialog window opens. It records whether a widget carries the
    // expected title, then presses the dialog's "cancel" button so the pick returns.
    test_support::dialog_script script([&](Fl_Window *w) {
      titled = test_support::find_widget<Fl_Widget>(w, c.title) != nullptr;
      if (Fl_Button *cancel = test_support::find_widget<Fl_Button>(w, "cancel"))
        cancel->do_callback();
    });
    d.pick(c.types_menu ? d.editor.types_menu() : d.editor.io_menu(), c.position);
    EXPECT_TRUE(script.ran) << c.title;
    EXPECT_TRUE(titled) << c.title;
    EXPECT_FALSE(script.rescued) << c.title;
    EXPECT_TRUE(d.dialogs.messages.empty()) << c.title;
  }
}

// Check item 2 is Determinism. A new basic chart with no stars passes, and the result is a single
// message box rather than a report window.
TEST(EditorCheck, CleanChartShowsNoErrorDetected) {
  editor_driver d;
  d.new_named(code::new_basic, "clean");
  d.pick(d.editor.check_menu(), 2);
  EXPECT_EQ(d.dialogs.messages, (std::vector<String>{"No error detected ..."}));
}

// A check that finds problems shows its whole report in the "Messages"
// window, one browser line per report line.
TEST(EditorCheck, ProblemsAreShownInTheMessagesWindow) {
  // small_chart fails the determinism check, so the report opens in a window titled "Messages".
  // The script copies the browser's lines, which are one-based, then presses Quit. The copied
  // lines must equal the report split at its line breaks.
  TempDir dir;
  write_file(dir.file("small.znt"), small_chart);
  editor_driver d(dir.file("small.znt").c_str());
  String report;
  ASSERT_EQ(d.editor.current()->test_determinisme(report), 0) << "the fixture should be incomplete";
  std::vector<String> shown;
  test_support::dialog_script script([&](Fl_Window *w) {
    EXPECT_STREQ(w->label(), "Messages");
    Fl_Browser *browser = test_support::find_widget<Fl_Browser>(w);
    for (int i = 1; browser && i <= browser->size(); ++i) shown.push_back(browser->text(i));
    test_support::find_widget<Fl_Button>(w, "Quit")->do_callback();
  });
  d.pick(d.editor.check_menu(), 2);
  EXPECT_TRUE(script.ran);
  EXPECT_FALSE(script.rescued);
  EXPECT_EQ(shown, test_support::split_lines(report));
  EXPECT_TRUE(d.dialogs.messages.empty());
  EXPECT_TRUE(d.editor.window()->shown());
}

// The run of a chart loaded from a folder is looked for beside the chart,
// whatever the working directory.
TEST(EditorCheck, RunChartsAreFoundBesideTheLoadedChart) {
  // One copy of the chart sits at the folder's top and another under "sub". The editor is started
  // on the top copy while the working directory is not set to the folder.
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  write_file(dir.file("r8.znt"), test_support::chart_with_run);
  write_file(dir.file("sub/t3.znt"), test_support::chart_with_run);
  editor_driver d(dir.file("r8.znt").c_str());
  ASSERT_TRUE(d.editor.current());
  // A report window, had the run not been found, is closed at once.
  test_support::dialog_script script([&](Fl_Window *w) {
    test_support::find_widget<Fl_Button>(w, "Quit")->do_callback();
  });
  d.pick(d.editor.check_menu(), 3);
  EXPECT_FALSE(script.ran);
  EXPECT_EQ(d.dialogs.messages, (std::vector<String>{"No error detected ..."}));
}

// Both the Quit command and a window-close event end the editor's loop; running() turns false
// after either.
TEST(EditorQuit, QuitAndWindowCloseEndTheLoop) {
  {
    editor_driver d;
    EXPECT_TRUE(d.editor.running());
    d.file(code::quit);
    EXPECT_FALSE(d.editor.running());
  }
  {
    editor_driver d;
    Fl::handle(FL_CLOSE, d.editor.window());  // what the window manager sends
    d.editor.run_once();
    EXPECT_FALSE(d.editor.running());
  }
}

// Code 1 is the "New" submenu title, not a command. The editor writes the code to standard error
// and creates no chart, so the kind stays -1.
TEST(EditorFile, UnknownCodeIsReported) {
  editor_driver d;
  ::testing::internal::CaptureStderr();
  d.file(1);  // the "New" submenu title
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "anormalement trouve: 1\n");
  EXPECT_EQ(d.editor.current()->mon_modele(), -1);
}

TEST(EditorFile, AboutNamesTheVersion) {
  editor_driver d;
  d.file(code::about);
  EXPECT_EQ(d.dialogs.messages, (std::vector<String>{"zentix: SyncCharts editor\nversion 3.10.0"}));
}

// While an editor exists, notify_warning shows a message box. Once the driver is destroyed, the
// same call prints the text and a newline to standard error.
TEST(EditorNotifier, CoreWarningsGoToAMessageBoxWhileTheEditorLives) {
  {
    editor_driver d;
    notify_warning("careful");
    EXPECT_EQ(d.dialogs.messages, (std::vector<String>{"careful"}));
  }
  ::testing::internal::CaptureStderr();
  notify_warning("after");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after\n");
}

}  // namespace
