// Save writes to the chart's own file, Save As asks before replacing another
// file, the keys of the File menu, the recent charts, and the recovery file a
// killed editor leaves for the next one.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Scrollbar.H>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_recovery.h"
#include "editor_driver.h"
#include "test_support.h"
#include "util/user_state.h"

namespace {

using test_support::editor_driver;
using test_support::file_exists;
using test_support::read_file;
using test_support::state_folder;
using test_support::TempDir;
using test_support::write_file;
namespace code = test_support;

String chart_text(const String &module, int stars) {
  znt_tpen_fichier chart(module, 3, {"boolean"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  std::list<znt_tpen_etat> states;
  for (int i = 0; i < stars; ++i)
    states.emplace_back(1, "s" + std::to_string(i), 1 + 2 * i, 1, znt_run_instance(-1, ""),
                        list_int{});
  chart.parse_etats(states);
  std::ostringstream os;
  chart.put_znt(os, module);
  return os.str();
}

void add_star(editor_driver &d) {
  d.editor.current()->add_fin_etat(znt_tpen_etat(1, "added", 9, 9, znt_run_instance()));
  d.editor.run_once();
}

// A key as the toolkit delivers one that no widget took first.
void press_key(editor_driver &d, int key, int state, const char *text) {
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = const_cast<char *>(text);
  Fl::e_length = static_cast<int>(strlen(text));
  Fl::handle(FL_SHORTCUT, d.editor.window());
  d.editor.run_once();
  Fl::e_state = 0;
}

// The question Save As asks before replacing another file.
String replace_question(const String &name) {
  return "The file \"" + name + "\" already exists.\nReplace it with this chart?";
}

struct save_fixture : ::testing::Test {
  void SetUp() override {
    write_file(dir.file("work.znt"), chart_text("work", 2));
    write_file(dir.file("other.znt"), chart_text("other", 1));
  }
  TempDir dir;
};

using EditorSaveTo = save_fixture;

// Save (and Ctrl+S) writes the chart's own file without a chooser.
TEST_F(EditorSaveTo, SaveWritesTheChartsOwnFile) {
  editor_driver d(dir.file("work.znt").c_str());
  add_star(d);
  d.file(code::save);
  EXPECT_TRUE(d.dialogs.choosers.empty());
  EXPECT_TRUE(d.dialogs.questions.empty());
  EXPECT_FALSE(d.editor.unsaved_changes());
  EXPECT_EQ(parse_silently(dir.file("work.znt"))->nbr_etats(), 3);
  add_star(d);
  press_key(d, 's', FL_CTRL, "\x13");
  EXPECT_TRUE(d.dialogs.choosers.empty());
  EXPECT_EQ(parse_silently(dir.file("work.znt"))->nbr_etats(), 4);
  EXPECT_EQ(read_file(dir.file("other.znt")), chart_text("other", 1));
}

// Save As over another file asks; Cancel (and Escape, which answers the
// same) keeps that file byte for byte; Replace writes it.
TEST_F(EditorSaveTo, SaveAsOverAnotherFileAsksFirst) {
  editor_driver d(dir.file("work.znt").c_str());
  const struct {
    int answer;
    bool replaced;
  } cases[] = {{0, false}, {1, true}};
  for (const auto &c : cases) {
    d.dialogs.file_answers.push_back(dir.file("other.znt"));
    d.dialogs.choice_answers.push_back(c.answer);
    d.file(code::save_as);
    ASSERT_EQ(d.dialogs.questions.back(), replace_question("other.znt"));
    EXPECT_EQ(read_file(dir.file("other.znt")),
              c.replaced ? chart_text("work", 2) : chart_text("other", 1));
    EXPECT_EQ(d.editor.chart_path(), dir.file(c.replaced ? "other.znt" : "work.znt"));
  }
  EXPECT_EQ(d.dialogs.questions.size(), 2u);
}

// Ctrl+Shift+S opens the chooser in the chart's folder on its own file; a
// new name, as typed (".znt" added), is written without a question, and so
// is the chart's own file.
TEST_F(EditorSaveTo, SaveAsProposesTheOwnFileAndTakesANewName) {
  editor_driver d(dir.file("work.znt").c_str());
  d.dialogs.file_answers.push_back(dir.file("fresh"));
  press_key(d, 's', FL_CTRL | FL_SHIFT, "\x13");
  ASSERT_EQ(d.dialogs.choosers.size(), 1u);
  EXPECT_EQ(d.dialogs.choosers[0].title, "save znt file");
  EXPECT_EQ(d.dialogs.choosers[0].proposed, dir.file("work.znt"));
  EXPECT_EQ(read_file(dir.file("fresh.znt")), chart_text("work", 2));
  EXPECT_EQ(d.editor.title_text(), "zentix - fresh.znt");
  d.dialogs.file_answers.push_back(dir.file("fresh.znt"));
  d.file(code::save_as);
  EXPECT_TRUE(d.dialogs.questions.empty());
}

// A chart never saved: Save opens the chooser too.
TEST_F(EditorSaveTo, NeverSavedChartAsksForAFile) {
  editor_driver d;
  d.new_named(code::new_synccharts, "fresh");
  d.dialogs.file_answers.push_back(dir.file("work.znt"));
  d.dialogs.choice_answers.push_back(0);
  d.file(code::save);
  EXPECT_EQ(d.dialogs.choosers.back().proposed, "fresh.znt");
  EXPECT_EQ(d.dialogs.questions, std::vector<String>{replace_question("work.znt")});
  EXPECT_EQ(read_file(dir.file("work.znt")), chart_text("work", 2));
  EXPECT_TRUE(d.editor.unsaved_changes() || d.editor.chart_path().empty());
}

TEST(EditorKeys, FileMenuShortcuts) {
  editor_driver d;
  const Fl_Menu_Button *menu = d.editor.file_menu();
  const struct {
    int code, shortcut;
  } cases[] = {{code::load, FL_CTRL + 'o'},
               {code::save, FL_CTRL + 's'},
               {code::save_as, FL_CTRL + FL_SHIFT + 's'},
               {code::quit, FL_CTRL + 'q'}};
  for (const auto &c : cases) EXPECT_EQ(menu->menu()[c.code - 1].shortcut(), c.shortcut) << c.code;
  // Ctrl+O opens the Load chooser.
  press_key(d, 'o', FL_CTRL, "\x0f");
  ASSERT_EQ(d.dialogs.choosers.size(), 1u);
  EXPECT_EQ(d.dialogs.choosers[0].title, "znt file selection");
}

// Load and the exports open their choosers in the chart's folder.
TEST_F(EditorSaveTo, ChoosersOpenInTheChartsFolder) {
  editor_driver d(dir.file("work.znt").c_str());
  d.file(code::load);
  d.file(code::export_xfig);
  ASSERT_EQ(d.dialogs.choosers.size(), 2u);
  EXPECT_EQ(d.dialogs.choosers[0].proposed, dir.path() + "/");
  EXPECT_EQ(d.dialogs.choosers[1].proposed, dir.file("work.fig"));
}

// The keys f and Ctrl+0 fit the chart; the wheel with Ctrl zooms around
// the pointer, without it scrolls, with Shift scrolls sideways.
TEST_F(EditorSaveTo, FitKeysAndTheWheel) {
  editor_driver d(dir.file("work.znt").c_str());
  visusynccharts &v = *d.editor.current();
  press_key(d, 'f', 0, "f");
  EXPECT_EQ(v.mon_echelle(), 50);
  d.press(d.editor.zoom_out_button());
  press_key(d, '0', FL_CTRL, "0");
  EXPECT_EQ(v.mon_echelle(), 50);

  // Star s0 at (1, 1) under the pointer.
  auto pixel = [&](double u) {
    return std::make_pair(v.ma_feuille()->x() - v.mon_hscroll() + u * v.mon_echelle(),
                          v.ma_feuille()->y() - v.mon_vscroll() + u * v.mon_echelle());
  };
  const auto star = pixel(1);
  auto wheel = [&](int dx, int dy, int state) {
    Fl::e_x = static_cast<int>(star.first);
    Fl::e_y = static_cast<int>(star.second);
    Fl::e_dx = dx;
    Fl::e_dy = dy;
    Fl::e_state = state;
    v.ma_feuille()->handle(FL_MOUSEWHEEL);
    d.editor.run_once();
    Fl::e_state = 0;
  };
  wheel(0, 1, FL_CTRL);  // down: out
  EXPECT_EQ(v.mon_echelle(), 40);
  EXPECT_NEAR(pixel(1).first, star.first, 1.0);
  EXPECT_NEAR(pixel(1).second, star.second, 1.0);
  wheel(0, -1, FL_CTRL);  // up: in
  EXPECT_EQ(v.mon_echelle(), 50);
  const int h = v.mon_hscroll(), vs = v.mon_vscroll();
  wheel(0, 2, 0);
  EXPECT_EQ(v.mon_vscroll(), vs + 80);
  EXPECT_EQ(v.mon_hscroll(), h);
  wheel(0, -1, FL_SHIFT);
  EXPECT_EQ(v.mon_hscroll(), h - 40);
  EXPECT_EQ(d.editor.vertical_scrollbar()->value(), vs + 80);
  EXPECT_EQ(v.nbr_etats(), 2);  // the wheel edits nothing
}

// The middle button drags the sheet along and edits nothing, in any mode.
TEST_F(EditorSaveTo, MiddleButtonPans) {
  editor_driver d(dir.file("work.znt").c_str());
  visusynccharts &v = *d.editor.current();
  for (int mode : {1, 3, 4}) {
    d.press(d.editor.mode_button(mode));
    const int h = v.mon_hscroll(), vs = v.mon_vscroll();
    auto send = [&](int event, int x, int y) {
      Fl::e_x = x;
      Fl::e_y = y;
      Fl::e_keysym = FL_Button + FL_MIDDLE_MOUSE;
      Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON2;
      v.ma_feuille()->handle(event);
      d.editor.run_once();
    };
    send(FL_PUSH, 300, 300);
    send(FL_DRAG, 250, 280);
    send(FL_DRAG, 200, 260);
    send(FL_RELEASE, 200, 260);
    Fl::e_state = 0;
    EXPECT_EQ(v.mon_hscroll(), h + 100) << mode;
    EXPECT_EQ(v.mon_vscroll(), vs + 40) << mode;
    EXPECT_EQ(d.editor.horizontal_scrollbar()->value(), h + 100) << mode;
  }
  EXPECT_EQ(v.nbr_etats(), 2);
  EXPECT_FALSE(d.editor.unsaved_changes());
}

// From 640 pixels wide, every toolbar control keeps its size, inside the
// window, none over another.
TEST(EditorWindow, ToolbarFitsFrom640Pixels) {
  editor_driver d;
  Fl_Window *w = d.editor.window();
  std::vector<Fl_Widget *> controls = {d.editor.file_menu(),     d.editor.io_menu(),
                                       d.editor.types_menu(),    d.editor.check_menu(),
                                       d.editor.run_menu(),      d.editor.zoom_out_button(),
                                       d.editor.zoom_in_button(), d.editor.undo_button(),
                                       d.editor.simulate_button()};
  for (int m = 1; m <= 4; ++m) controls.push_back(d.editor.mode_button(m));
  controls.push_back(d.editor.model_label());
  std::vector<int> widths;
  for (Fl_Widget *c : controls) widths.push_back(c->w());
  for (int width : {1000, 800, 640}) {
    w->size(width, 480);
    d.editor.run_once();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      Fl_Widget *c = controls[i];
      EXPECT_EQ(c->w(), widths[i]) << c->label() << " at " << width;
      EXPECT_GE(c->w(), 30) << c->label();
      EXPECT_LE(c->x() + c->w(), width) << c->label() << " at " << width;
      EXPECT_TRUE(c->visible()) << c->label();
      EXPECT_NE(c->tooltip(), nullptr) << c->label();
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        Fl_Widget *o = controls[j];
        const bool apart = c->x() + c->w() <= o->x() || o->x() + o->w() <= c->x() ||
                           c->y() + c->h() <= o->y() || o->y() + o->h() <= c->y();
        EXPECT_TRUE(apart) << c->label() << " over " << o->label() << " at " << width;
      }
    }
  }
}

// Loads and saves go first in the File menu's "Recent", eight at most; a
// pick opens the chart.
TEST_F(EditorSaveTo, RecentChartsNewestFirst) {
  editor_driver d(dir.file("work.znt").c_str());
  d.dialogs.file_answers.push_back(dir.file("other.znt"));
  d.file(code::load);
  EXPECT_EQ(recent_charts(), (std::vector<String>{dir.file("other.znt"), dir.file("work.znt")}));
  const Fl_Menu_Item *items = d.editor.file_menu()->menu();
  EXPECT_STREQ(items[code::recent_first - 1].label(), ("other.znt   (" + dir.path() + ")").c_str());
  EXPECT_TRUE(items[code::recent_first - 1].visible());
  EXPECT_FALSE(items[code::recent_first + 1].visible());
  d.file(code::recent_first + 1);
  EXPECT_EQ(d.editor.chart_path(), dir.file("work.znt"));
  for (int i = 0; i < 10; ++i) {
    const String name = dir.file("c" + std::to_string(i) + ".znt");
    d.dialogs.file_answers.push_back(name);
    d.file(code::save_as);
  }
  const std::vector<String> recent = recent_charts();
  ASSERT_EQ(recent.size(), 8u);
  EXPECT_EQ(recent.front(), dir.file("c9.znt"));
  EXPECT_EQ(recent.back(), dir.file("c2.znt"));
}

// The process that left a recovery is gone: a child that has ended.
int ended_process() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

void leave_recovery(const state_folder &state, int pid, const String &chart, const String &own,
                    const String &module) {
  ASSERT_TRUE(make_folders(state.path()));
  const String base = state.path() + "/recovery-" + std::to_string(pid);
  write_file(base + ".znt", chart);
  write_file(base + ".info", "path " + own + "\nmodule " + module + "\n");
}

using EditorRecovery = save_fixture;

// Unsaved changes go to the recovery file; Save removes it, and so does
// Discard.
TEST_F(EditorRecovery, WrittenWhileUnsavedRemovedOnSaveAndDiscard) {
  editor_driver d(dir.file("work.znt").c_str());
  const String mine = d.state.path() + "/recovery-" + std::to_string(getpid());
  d.editor.write_recovery_now();
  EXPECT_FALSE(file_exists(mine + ".znt"));  // nothing unsaved
  add_star(d);
  d.editor.write_recovery_now();
  ASSERT_TRUE(file_exists(mine + ".znt"));
  EXPECT_EQ(read_file(mine + ".info"), "path " + dir.file("work.znt") + "\nmodule work\n");
  EXPECT_EQ(parse_silently(mine + ".znt")->nbr_etats(), 3);
  d.file(code::save);
  EXPECT_FALSE(file_exists(mine + ".znt"));
  EXPECT_FALSE(file_exists(mine + ".info"));

  add_star(d);
  d.editor.write_recovery_now();
  ASSERT_TRUE(file_exists(mine + ".znt"));
  d.dialogs.choice_answers.push_back(2);  // Discard
  d.file(code::new_basic);
  EXPECT_FALSE(file_exists(mine + ".znt"));
}

// A chart never named is kept with its empty module name.
TEST(EditorRecoveryUnnamed, KeepsTheEmptyModuleName) {
  editor_driver d;
  d.file(code::new_synccharts);
  add_star(d);
  d.editor.write_recovery_now();
  znt_recovery r;
  r.chart_file = d.state.path() + "/recovery-" + std::to_string(getpid()) + ".znt";
  r.info_file = d.state.path() + "/recovery-" + std::to_string(getpid()) + ".info";
  r.module = "";
  std::unique_ptr<znt_tpen_fichier> back = load_recovery(r);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->nbr_etats(), 1);
  EXPECT_EQ(back->mon_nom_module(), "");
}

// At start the recovery of an editor that is gone is offered: Restore (the
// answer on Enter) brings the chart back, unsaved, with its own file, which
// Save then writes; Discard removes it.
TEST_F(EditorRecovery, OfferedAtStart) {
  for (int answer : {1, 0}) {
    state_folder state;
    const int pid = ended_process();
    leave_recovery(state, pid, chart_text("work", 5), dir.file("work.znt"), "work");
    write_file(dir.file("work.znt"), chart_text("work", 2));
    const String theirs = state.path() + "/recovery-" + std::to_string(pid);
    const String mine = state.path() + "/recovery-" + std::to_string(getpid());
    editor_driver d(nullptr, {answer});
    ASSERT_EQ(d.dialogs.questions.size(), 1u);
    const String asked = "zentix stopped with unsaved changes to the chart \"" +
                         dir.file("work.znt") + "\" (kept at ";
    EXPECT_EQ(d.dialogs.questions[0].substr(0, asked.size()), asked);
    EXPECT_EQ(d.dialogs.questions[0].substr(d.dialogs.questions[0].size() - 16),
              ").\nRestore them?");
    EXPECT_FALSE(file_exists(theirs + ".info"));
    if (answer == 1) {
      ASSERT_EQ(d.editor.current()->nbr_etats(), 5);
      EXPECT_EQ(d.editor.chart_path(), dir.file("work.znt"));
      EXPECT_TRUE(d.editor.unsaved_changes());
      EXPECT_EQ(d.editor.title_text(), "zentix - work.znt *");
      EXPECT_TRUE(file_exists(mine + ".znt"));  // kept by this editor now
      d.file(code::save);
      EXPECT_TRUE(d.dialogs.choosers.empty());
      EXPECT_EQ(d.dialogs.messages, std::vector<String>{});
      EXPECT_EQ(read_file(dir.file("work.znt")), chart_text("work", 5));
      EXPECT_FALSE(file_exists(mine + ".znt"));
    } else {
      EXPECT_EQ(d.editor.current()->mon_modele(), -1);
      EXPECT_FALSE(file_exists(theirs + ".znt"));
      EXPECT_EQ(read_file(dir.file("work.znt")), chart_text("work", 2));
    }
  }
}

}  // namespace
