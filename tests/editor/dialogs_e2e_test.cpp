// The dialogs as a user meets them in the built editor: declare an input and
// an output through the I/O menu, give a transition a condition in its
// dialog, run Check > Determinism and save the report from the "Messages"
// window, then save the chart and quit. The pointer and keyboard are driven
// with xdotool; windows are found by their size or title with xwininfo (the
// display has no window manager, so windows sit where the editor puts them).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace {

using String = std::string;
using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;
using test_support::write_file;

// A SyncCharts chart t: two stars s0 (2, 2) and s1 (8, 2) and two transitions
// from s0 to s1, a straight one without condition and one through (5, 5)
// with the condition A, which is not declared yet.
const char *const chart =
    "Name: t : synccharts_model:;\n\nType:\nboolean\n;\n\nInput:\n;\n\nSensor:\n;\n\n"
    "Output:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\nConstant:\n;\n\n"
    "Pre:\n;\n\nAction:\n;\n\nStar:\nNS: \"s0\" 2 2 : -1 :  ,\nNS: \"s1\" 8 2 : -1 :  \n;\n\n"
    "Transition:\nFrom: 0 To: 1 Type: 1 By: : 5 2.5 0 \"\" / ,\n"
    "From: 0 To: 1 Type: 1 By: 5,5 : 5 5.5 0 \"A\" / \n;\n";

struct TopWindow {
  String name;
  int w = 0, h = 0, x = 0, y = 0;
};

// The top-level windows listed by xwininfo, one a line:
//      0x200002 "zentix": ("FLTK" "FLTK")  1000x600+140+212  +140+212
std::vector<TopWindow> parse_top_windows(const String &text) {
  std::vector<TopWindow> result;
  for (const String &l : test_support::split_lines(text)) {
    std::istringstream in(l);
    std::vector<String> words;
    for (String w; in >> w;) words.push_back(w);
    if (words.size() < 3 || words[0].compare(0, 2, "0x") != 0) continue;
    TopWindow t;
    String::size_type open = l.find('"');
    if (words[1][0] == '"') t.name = l.substr(open + 1, l.find('"', open + 1) - open - 1);
    if (std::sscanf(words[words.size() - 2].c_str(), "%dx%d%d%d", &t.w, &t.h, &t.x, &t.y) == 4)
      result.push_back(t);
  }
  return result;
}

// True while the process runs (a zombie that nobody reaped has ended).
bool running(int pid) {
  String stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  String::size_type paren = stat.rfind(')');
  return paren != String::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

class DialogsEndToEnd : public ::testing::Test {
 protected:
  // The editor runs on a display of its own, so that tests running beside
  // this one (windows, pointer moves) cannot disturb it.
  void SetUp() override {
#ifndef ZENTIX_BIN
    GTEST_SKIP() << "the editor binary is not built";
#else
    if (run_command("command -v Xvfb && command -v xdotool && command -v xwininfo", dir.path())
            .status != 0)
      GTEST_SKIP() << "Xvfb, xdotool or xwininfo missing";
    write_file(dir.file("t.znt"), chart);
    // -noreset: without it the server resets whenever its last client leaves
    // (each xwininfo below), and an editor connecting at that moment fails.
    xvfb = start("Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>display.txt "
                 ">/dev/null 2>&1");
    for (int i = 0; i < 100 && display.empty(); ++i) {
      String number = read_file(dir.file("display.txt"));
      if (!number.empty() && number.back() == '\n')
        display = ":" + number.substr(0, number.size() - 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    editor = start("env DISPLAY=" + display + " '" ZENTIX_BIN "' t.znt >out.txt 2>err.txt");
#endif
  }
  void TearDown() override {
    for (int pid : {editor, xvfb})
      if (pid > 0 && running(pid)) kill(pid, SIGTERM);
  }

  // Starts a command (with its redirections) in the background, in the test
  // folder; its process id.
  int start(const String &command) {
    String line = "cd '" + dir.path() + "' && exec " + command;
    FILE *p = popen(("(" + line + ") & echo $!").c_str(), "r");
    int pid = -1;
    if (p) {
      if (fscanf(p, "%d", &pid) != 1) pid = -1;
      pclose(p);
    }
    return pid;
  }
  test_support::RunResult on_display(const String &command) {
    return run_command("DISPLAY=" + display + " " + command, dir.path());
  }

  std::vector<TopWindow> windows() {
    return parse_top_windows(on_display("xwininfo -root -children").out);
  }

  // Waits for a window that pred accepts; fails after a few seconds.
  TopWindow wait_window(const std::function<bool(const TopWindow &)> &pred, const char *what) {
    for (int i = 0; i < 100; ++i) {
      for (const TopWindow &w : windows())
        if (pred(w)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "no " << what << " window among:\n"
                  << on_display("xwininfo -root -children").out << read_file(dir.file("err.txt"));
    return TopWindow();
  }
  TopWindow wait_size(int w, int h, const char *what) {
    return wait_window([=](const TopWindow &t) { return t.w == w && t.h == h; }, what);
  }
  TopWindow wait_named(const String &name) {
    return wait_window([=](const TopWindow &t) { return t.name == name; }, name.c_str());
  }
  void wait_gone(int w, int h) {
    for (int i = 0; i < 100; ++i) {
      bool present = false;
      for (const TopWindow &t : windows()) present |= t.w == w && t.h == h;
      if (!present) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "a " << w << "x" << h << " window stayed open";
  }
  void xdo(const String &args) {
    EXPECT_EQ(on_display("xdotool " + args).status, 0) << args;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  void click(const TopWindow &w, int x, int y) {
    xdo("mousemove " + std::to_string(w.x + x) + " " + std::to_string(w.y + y) + " click 1");
  }
  // Opens a menu button of the main window and picks its n-th item.
  void menu(int x, int item) {
    click(main, x, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    String keys;
    for (int i = 0; i < item; ++i) keys += " Down";
    xdo("key" + keys + " Return");
  }
  // I/O item: a name typed into the signal dialog, added, and "OK".
  void declare(int item, const String &name) {
    menu(85, item);
    TopWindow d = wait_size(590, 360, "signal dialog");
    click(d, 110, 75);
    xdo("type " + name);
    click(d, 80, 170);  // add signal
    click(d, 80, 270);  // OK
    wait_gone(590, 360);
  }

  TempDir dir;
  int xvfb = -1;
  String display;
  int editor = -1;
  TopWindow main;
};

TEST_F(DialogsEndToEnd, DeclareSignalsSetAConditionAndSaveTheDeterminismReport) {
  main = wait_named("zentix - t.znt");
  ASSERT_EQ(main.w, 1000);
  declare(1, "A");  // Inputs
  declare(2, "B");  // Outputs

  // Edit mode; the pointer moves onto the straight transition (sheet point
  // (5, 2) at scale 30, the sheet at (10, 60)), which highlights it, and
  // then presses it.
  click(main, 528, 20);  // "Edit"
  xdo("mousemove " + std::to_string(main.x + 160) + " " + std::to_string(main.y + 120));
  xdo("click 1");
  TopWindow t = wait_size(580, 360, "transition dialog");
  click(t, 385, 85);  // "Condition"
  xdo("type A");
  click(t, 195, 330);  // Ok
  wait_gone(580, 360);

  // Both transitions now leave s0 on A.
  menu(200, 2);  // Check > Determinism
  TopWindow report = wait_named("Messages");
  click(report, 105, 545);  // save
  TopWindow chooser = wait_named("save message");
  click(chooser, 300, 320);  // its file name field, which shows the working directory
  xdo("key End");
  xdo("type report.txt");
  xdo("key Return");
  click(report, 275, 545);  // Quit
  wait_gone(490, 570);
  EXPECT_EQ(read_file(dir.file("report.txt")),
            "ERROR: in state s0 :\n  several behaviors possible when A\n\n");

  menu(35, 4);  // File > Save: to t.znt, the chart's own file, without a chooser
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  click(main, 35, 20);  // File > Quit, the last entry
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xdo("key Up Return");
  for (int i = 0; i < 50 && running(editor); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(running(editor)) << "the editor did not quit";

  String saved = read_file(dir.file("t.znt"));
  EXPECT_NE(saved.find("\nInput:\nA: pure\n;\n"), String::npos) << saved;
  EXPECT_NE(saved.find("\nOutput:\nB: pure\n;\n"), String::npos) << saved;
  EXPECT_NE(saved.find("From: 0 To: 1 Type: 1 By: : 5 2.5 0 \"A\" / ,\n"), String::npos) << saved;
}

}  // namespace
