// Undo, redo, selection and the clipboard in the built editor, driven with
// the mouse and keyboard (xdotool) on a private virtual display: a drag
// undone gives the file back byte for byte and is redone; a rubber band, a
// Delete and an undo; two connected stars copied from one editor window and
// pasted into another, saved and loaded again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "chartfile/parse_znt.h"
#include "test_support.h"
#include "x_display.h"

namespace {

using test_support::child;
using test_support::pause_ms;
using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;
using test_support::write_file;

// A SyncCharts chart in the writer's own form: stars at (2, 2) and (6, 2)
// joined by a transition on "go" that emits "done"; an input never named.
String two_stars(const String &module, const String &first) {
  znt_tpen_fichier chart(module, 3, {"boolean", "integer"},
                         {{"boolean", "go"}, {"integer", "unused"}}, {}, {{"boolean", "done"}},
                         {}, {}, {}, {}, {}, {}, {"emit done"});
  chart.parse_etats({znt_tpen_etat(1, first, 2, 2, znt_run_instance(-1, "")),
                     znt_tpen_etat(1, "second", 6, 2, znt_run_instance(-1, ""))});
  chart.parse_transitions({znt_tpen_transition(0, 1, 1, {}, 4.5, 2.5, 0, "go", list_int{0})});
  std::ostringstream os;
  chart.put_znt(os, module);
  return os.str();
}

class EditByHand : public ::testing::Test {
 protected:
  struct editor_window {
    child process;
    String window;
  };

  void SetUp() override {
    ASSERT_EQ(run_command("command -v xdotool && command -v Xvfb", dir.path()).status, 0)
        << "xdotool and Xvfb are needed";
    ASSERT_TRUE(test_support::start_display(server, display));
  }

  // Starts an editor on chart (in the test folder) and waits for its window.
  void start(editor_window &e, const String &chart, const String &title) {
    e.process.pid = fork();
    if (e.process.pid == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      setenv("DISPLAY", display.c_str(), 1);
      const String out = chart + ".out";
      if (!freopen(out.c_str(), "w", stdout) || !freopen(out.c_str(), "w", stderr)) _exit(125);
      execl(ZENTIX_BIN, ZENTIX_BIN, chart.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    e.window = test_support::window_named(display, dir.path(), title, 10000);
    ASSERT_FALSE(e.window.empty()) << "no editor window named " << title;
    pause_ms(500);
  }

  String xdo(const String &arguments) {
    return test_support::xdotool(display, dir.path(), arguments);
  }
  // The pointer to the sheet point (u, v) of window w (sheet at (10, 60),
  // scale 30), in small steps so that the editor sees the motion.
  void move_to(const editor_window &e, double u, double v) {
    xdo("mousemove --window " + e.window + " " + std::to_string(int(10 + 30 * u)) + " " +
        std::to_string(int(60 + 30 * v)));
    pause_ms(150);
  }
  void drag(const editor_window &e, double u1, double v1, double u2, double v2) {
    move_to(e, u1 + 0.1, v1 + 0.1);
    move_to(e, u1, v1);
    xdo("mousedown 1");
    pause_ms(150);
    for (int k = 1; k <= 4; ++k) move_to(e, u1 + (u2 - u1) * k / 4, v1 + (v2 - v1) * k / 4);
    xdo("mouseup 1");
    pause_ms(400);
  }
  void key(const String &keys) {
    xdo("key --delay 100 " + keys);
    pause_ms(500);
  }
  // Ctrl+S: the chart's own file. Waits for the write.
  String save(const String &chart) {
    const String path = dir.file(chart);
    write_file(path, "not yet saved\n");
    key("ctrl+s");
    for (int waited = 0; waited < 5000 && read_file(path) == "not yet saved\n"; waited += 100)
      pause_ms(100);
    return read_file(path);
  }
  void screenshot(const String &name) { test_support::screenshot(display, dir.path(), name); }

  TempDir dir;
  child server;
  String display;
};

TEST_F(EditByHand, DragUndoneGivesTheFileBackAndIsRedone) {
  const String original = two_stars("work", "first");
  write_file(dir.file("work.znt"), original);
  editor_window e;
  start(e, "work.znt", "zentix - work.znt");
  drag(e, 2, 2, 4, 5);  // Mov mode after opening: the star moves
  screenshot("edit_e2e_dragged.png");
  key("ctrl+z");
  EXPECT_EQ(save("work.znt"), original);
  key("ctrl+y");
  const String after_redo = save("work.znt");
  ASSERT_NE(after_redo, original);
  std::unique_ptr<znt_tpen_fichier> redone = parse_silently(dir.file("work.znt"));
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(redone->ma_table_etats()[0].ma_posx(), 4);
  EXPECT_EQ(redone->ma_table_etats()[0].ma_posy(), 5);
  // The label followed half the way.
  EXPECT_EQ(redone->ma_table_transitions()[0].posx_receptivite(), 5.5);
  EXPECT_EQ(redone->ma_table_transitions()[0].posy_receptivite(), 4);
  // Ctrl+Shift+Z redoes too: undo, then redo that way.
  key("ctrl+z ctrl+shift+z");
  EXPECT_EQ(save("work.znt"), after_redo);
}

TEST_F(EditByHand, RubberBandDeleteAndUndo) {
  const String original = two_stars("work", "first");
  write_file(dir.file("work.znt"), original);
  editor_window e;
  start(e, "work.znt", "zentix - work.znt");
  drag(e, 1, 1, 7, 3.5);  // a band around both stars and the label
  screenshot("edit_e2e_band.png");
  key("Delete");
  std::unique_ptr<znt_tpen_fichier> emptied;
  save("work.znt");
  emptied = parse_silently(dir.file("work.znt"));
  ASSERT_NE(emptied, nullptr);
  EXPECT_EQ(emptied->nbr_etats(), 0);
  EXPECT_EQ(emptied->nbr_transitions(), 0);
  key("ctrl+z");
  EXPECT_EQ(save("work.znt"), original);
}

TEST_F(EditByHand, CopyAndPasteBetweenTwoEditors) {
  write_file(dir.file("from.znt"), two_stars("from", "first"));
  // The other chart declares "go" as an integer: a clash, noted.
  write_file(dir.file("into.znt"),
             "Name: into : synccharts_model:;\n\nType:\nboolean,\ninteger\n;\n\nInput:\n"
             "go: integer\n;\n\nSensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\n"
             "Run:\n;\n\nFunction:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n"
             "NS: \"alone\" 10 8 : -1 :  \n;\n\nTransition:\n;\n");
  editor_window from, into;
  start(from, "from.znt", "zentix - from.znt");
  start(into, "into.znt", "zentix - into.znt");
  // Side by side, not one over the other (both open under the pointer).
  xdo("windowmove " + from.window + " 0 0");
  xdo("windowmove " + into.window + " 200 560");
  pause_ms(500);
  drag(from, 1, 1, 7, 3.5);
  key("ctrl+c");
  move_to(into, 14, 7);
  xdo("click 1");  // the other window takes the keyboard
  pause_ms(300);
  key("ctrl+v");
  pause_ms(500);
  screenshot("edit_e2e_pasted.png");
  // The clash is noted in the Messages window, over the editor: closed here.
  const String messages = test_support::window_named(display, dir.path(), "Messages", 3000);
  EXPECT_FALSE(messages.empty()) << "no note of the clash";
  if (!messages.empty()) {
    xdo("mousemove --window " + messages + " 275 545 click 1");  // its "Quit"
    pause_ms(500);
  }
  save("into.znt");
  std::unique_ptr<znt_tpen_fichier> back = parse_silently(dir.file("into.znt"));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->nbr_etats(), 3);
  EXPECT_EQ(back->ma_table_etats()[1].mon_nom(), "first");
  EXPECT_EQ(back->ma_table_etats()[1].ma_posx(), 3);  // one unit off the original
  EXPECT_EQ(back->ma_table_etats()[2].mon_nom(), "second");
  ASSERT_EQ(back->nbr_transitions(), 1);
  const znt_tpen_transition &t = back->ma_table_transitions()[0];
  EXPECT_EQ(t.mon_ident_etat_amont(), 1);
  EXPECT_EQ(t.mon_ident_etat_aval(), 2);
  EXPECT_EQ(t.ma_receptivite(), "go");
  ASSERT_EQ(t.mes_actions().size(), 1u);
  EXPECT_EQ(back->ma_table_actions()[t.mes_actions().front()], "emit done");
  // "done" was added; "go" stays the integer this chart declares; "unused"
  // was never named by the stars.
  ASSERT_EQ(back->nbr_outputs(), 1);
  EXPECT_EQ(back->ma_table_outputs()[0].nom(), "done");
  ASSERT_EQ(back->nbr_inputs(), 1);
  EXPECT_EQ(back->ma_table_inputs()[0].typev(), "integer");
}

}  // namespace
