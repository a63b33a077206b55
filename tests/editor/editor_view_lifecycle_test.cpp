// Life cycle of the chart view: construction, snapshot copies, its sheet in
// a window, the chart-command preconditions, saving, exports and loading.
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <memory>

#include "editor_driver.h"
#include "test_support.h"

namespace {

using test_support::dialog_recorder;
using test_support::file_exists;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A chart with module "pair", the type "bool" and two stars, "a" at (1, 1) and "b" at (3, 1); it
// is written to a file for the parse test.
const char *const two_star_chart =
    "Name: pair : basic_model:;\n\nType:\nbool\n;\n\nInput:\n;\n\nSensor:\n;\n\nOutput:\n;\n\n"
    "Local:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\nPre:\n;\n\n"
    "Action:\n;\n\nStar:\nNS: \"a\" 1 1 : -1 :  ,\nNS: \"b\" 3 1 : -1 :  \n;\n\nTransition:\n;\n";

// Adds a star named "s" at (x, 1). A view can be passed here as well, since the tests bind
// visusynccharts to this reference.
void add_star(znt_tpen_fichier &chart, double x) {
  chart.add_fin_etat(znt_tpen_etat(1, "s", x, 1.0, znt_run_instance()));
}

class ViewLifecycle : public ::testing::Test {
 protected:
  // Sends the view's dialogs to the recorder, so the messages land in dialogs.messages; TearDown
  // resets the hooks before the recorder member is destroyed.
  void SetUp() override { dialogs.install(); }
  void TearDown() override { fl_reset_dialog_hooks(); }
  dialog_recorder dialogs;
};

TEST_F(ViewLifecycle, NewViewHasTheDefaults) {
  visusynccharts view;
  EXPECT_EQ(view.mon_modele(), -1);
  EXPECT_EQ(view.mon_echelle(), 30);
  EXPECT_EQ(view.mon_hscroll(), 0);
  EXPECT_EQ(view.mon_vscroll(), 0);
  EXPECT_EQ(view.mon_mode(), visusynccharts::mode_insert);
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_none);
  EXPECT_EQ(view.star_counter(), 0u);
  EXPECT_EQ(view.ma_feuille(), nullptr);
  EXPECT_EQ(view.ma_fenetre(), nullptr);
}

// A view built from a document takes its name, model, stars and modification signature, and its
// star counter starts at the number of stars, 2 here.
TEST_F(ViewLifecycle, ViewOfADocumentCountsItsStars) {
  znt_tpen_fichier document;
  document.def_modele(3);
  document.def_nom_module("doc");
  add_star(document, 1);
  add_star(document, 2);
  visusynccharts view(document);
  EXPECT_EQ(view.mon_nom_module(), "doc");
  EXPECT_EQ(view.mon_modele(), 3);
  EXPECT_EQ(view.nbr_etats(), 2);
  EXPECT_EQ(view.star_counter(), 2u);
  EXPECT_EQ(view.modif_signature(), document.modif_signature());
}

// The copy keeps the chart, the scale, the scroll offsets, the window and the counter. It gets no
// sheet of its own, and it is back in insert mode even though the original was in delete mode.
TEST_F(ViewLifecycle, SnapshotCopyKeepsScaleScrollWindowAndCounterButNotTheSheet) {
  Fl_Window window(400, 300);
  window.end();
  visusynccharts view(znt_tpen_fichier{});
  add_star(view, 1);
  // The last argument becomes the scale, which is 40 here, as the check on copy.mon_echelle shows.
  view.fl_add_visusynccharts(&window, 0, 0, 200, 100, 50, 40);
  view.xforms_hslide(12);
  view.xforms_vslide(7);
  view.change_mode(visusynccharts::mode_delete);
  visusynccharts copy(view);
  EXPECT_EQ(copy.nbr_etats(), 1);
  EXPECT_EQ(copy.modif_signature(), view.modif_signature());
  EXPECT_EQ(copy.mon_echelle(), 40);
  EXPECT_EQ(copy.mon_hscroll(), 12);
  EXPECT_EQ(copy.mon_vscroll(), 7);
  EXPECT_EQ(copy.ma_fenetre(), &window);
  EXPECT_EQ(copy.star_counter(), view.star_counter());
  EXPECT_EQ(copy.ma_feuille(), nullptr);
  EXPECT_EQ(copy.mon_mode(), visusynccharts::mode_insert);
  EXPECT_EQ(window.children(), 1);  // the copy added nothing
}

// clear sets the counter to 0 and the mode to -1, but the star stays in the table.
TEST_F(ViewLifecycle, ClearResetsTheCounterAndTheMode) {
  znt_tpen_fichier document;
  add_star(document, 1);
  visusynccharts view(document);
  view.clear();
  EXPECT_EQ(view.star_counter(), 0u);
  EXPECT_EQ(view.mon_mode(), -1);
  EXPECT_EQ(view.nbr_etats(), 1);
}

TEST_F(ViewLifecycle, SheetIsPlacedReplacedAndRemoved) {
  Fl_Window window(1000, 600);
  window.end();
  {
    // The block destroys the view while the window still exists, so the last check can see that
    // the window has no child left.
    visusynccharts view;
    view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 20);
    OFL_feuille *sheet = view.ma_feuille();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->linked_view(), &view);
    EXPECT_EQ(sheet->parent(), &window);
    EXPECT_EQ(window.resizable(), sheet);
    EXPECT_EQ(sheet->x(), 10);
    EXPECT_EQ(sheet->y(), 60);
    EXPECT_EQ(sheet->w(), 950);
    EXPECT_EQ(sheet->h(), 500);
    EXPECT_EQ(view.mon_echelle(), 20);
    EXPECT_EQ(view.ma_fenetre(), &window);

    ::testing::internal::CaptureStderr();
    // The view already has a sheet here: this call writes a notice to stderr and puts a new sheet
    // in place of the old one. The window still holds one child, and the new sheet is the one that
    // resizes.
    view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
    const String err = ::testing::internal::GetCapturedStderr();
    // rfind with a start position of 0 returns 0 only when err begins with the notice.
    EXPECT_EQ(err.rfind("in fl_add_visusyccharts(): remove internal_ob from ", 0), 0u) << err;
    EXPECT_EQ(window.children(), 1);
    EXPECT_EQ(window.resizable(), view.ma_feuille());

    // This removes the sheet from the window and clears the view's pointer to it; the second call
    // below has nothing left to remove.
    view.fl_sup_visusynccharts();
    EXPECT_EQ(view.ma_feuille(), nullptr);
    EXPECT_EQ(window.children(), 0);
    EXPECT_NE(window.resizable(), static_cast<Fl_Widget *>(sheet));
    view.fl_sup_visusynccharts();  // nothing left to remove
    view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
    EXPECT_EQ(window.children(), 1);
  }
  // The destroyed view took its sheet out of the window.
  EXPECT_EQ(window.children(), 0);
}

// The model is checked first. With model -1, the view asks for a model whatever the name; with a
// model but no name, it asks for a name; otherwise it returns 1 and shows no message.
TEST_F(ViewLifecycle, CorrectInitialisationAsksForAModelThenAName) {
  const struct {
    int kind;
    const char *name;
    int result;
    const char *message;
  } cases[] = {
      {-1, "", 0, "\nCREATE, CHANGE MODEL OR LOAD AN AUTOMATON FIRST!\n"},
      {-1, "named", 0, "\nCREATE, CHANGE MODEL OR LOAD AN AUTOMATON FIRST!\n"},
      {2, "", 0, "\nNAME THE AUTOMATON MODULE FIRST!\n"},
      {0, "named", 1, nullptr},
  };
  for (const auto &c : cases) {
    // Clears the messages so that each row sees only its own.
    dialogs.messages.clear();
    visusynccharts view;
    view.def_modele(c.kind);
    // An empty name in the table means def_nom_module is not called at all.
    if (*c.name) view.def_nom_module(c.name);
    EXPECT_EQ(view.correct_initialisation(), c.result) << c.kind << " " << c.name;
    EXPECT_EQ(dialogs.messages,
              c.message ? std::vector<String>{c.message} : std::vector<String>{});
  }
}

TEST_F(ViewLifecycle, SauveAddsTheExtensionAndSetsTheModuleNameQuietly) {
  const struct {
    const char *file;
    const char *module;
    const char *written;
    const char *header;
  } cases[] = {
      {"m", "m", "m.znt", "Name: m : synccharts_model:;"},
      {"n.znt", "n.znt", "n.znt", "Name: n : synccharts_model:;"},
      {"o.txt", "other", "o.txt.znt", "Name: other : synccharts_model:;"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    visusynccharts view;
    view.def_modele(3);
    const int signature = view.modif_signature();
    // If the file has no .znt ending, sauve appends one. The module name is the second argument
    // with any .znt taken off: "n.znt" becomes "n". The view takes that name and its modification
    // signature does not change.
    view.sauve(dir.file(c.file), c.module);
    const String text = read_file(dir.file(c.written));
    EXPECT_EQ(text.substr(0, text.find('\n')), c.header) << c.file;
    EXPECT_EQ("Name: " + view.mon_nom_module() + " : synccharts_model:;", c.header);
    EXPECT_EQ(view.modif_signature(), signature);
  }
}

// Each export writes next to the given path: a .znt ending is replaced by the export's own
// extension, a file that already has that extension is kept as it is, and any other name gets the
// extension appended.
TEST_F(ViewLifecycle, ExportsFormTheirPaths) {
  using exporter = bool (visusynccharts::*)(const String &, const String &);
  const struct {
    exporter run;
    const char *file;
    const char *written;
  } cases[] = {
      {&visusynccharts::export_xfig, "a.znt", "a.fig"},
      {&visusynccharts::export_xfig, "a.txt", "a.txt.fig"},
      {&visusynccharts::export_ov, "b.znt", "b.ov"},
      {&visusynccharts::export_ov, "b.ov", "b.ov"},
      {&visusynccharts::export_inkscape, "c", "c.svg"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    visusynccharts view;
    view.def_modele(2);
    view.def_nom_module("x");
    add_star(view, 1);
    (view.*c.run)(dir.file(c.file), "x");
    EXPECT_TRUE(file_exists(dir.file(c.written))) << c.written;
  }
}

TEST_F(ViewLifecycle, ParseGivesANewViewOrNothing) {
  TempDir dir;
  write_file(dir.file("pair.znt"), two_star_chart);
  ::testing::internal::CaptureStderr();
  // Each parse writes a line naming the file it opens to stderr. The missing file also prints FILE
  // NOT FOUND and gives null. The file that parses gives a new view with no sheet, a counter of 2,
  // and a .log file next to the chart.
  std::unique_ptr<visusynccharts> view = parse_visusynccharts(dir.file("pair.znt"));
  std::unique_ptr<visusynccharts> missing = parse_visusynccharts(dir.file("none.znt"));
  const String err = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->mon_nom_module(), "pair");
  EXPECT_EQ(view->nbr_etats(), 2);
  EXPECT_EQ(view->star_counter(), 2u);
  EXPECT_EQ(view->ma_feuille(), nullptr);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(err, "ouverture de " + dir.file("pair.znt") + "\nouverture de " +
                     dir.file("none.znt") + "\nFILE NOT FOUND !\n");
  EXPECT_TRUE(file_exists(dir.file("pair.znt.log")));
}

}  // namespace
