// The built editor as a user meets it, on a private virtual display driven
// with xdotool: it asks before losing changes (Escape does nothing, Quit and
// a window-manager close ask, Cancel keeps it, Discard quits), a failed Load
// keeps the chart, "Ok" in the star dialog of a star with 16 actions changes
// nothing, and Save writes back to the file that was opened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <list>
#include <sstream>
#include <thread>

#include "chartfile/parse_znt.h"
#include "editor/navigation.h"
#include "test_support.h"
#include "x_display.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;
using test_support::write_file;

using test_support::child;
using test_support::pause_ms;

// A chart of one SyncCharts star "busy" at (3, 3) with 16 actions, in the
// writer's own form (so that a save of the unchanged chart gives it back).
String star16_chart(const String &module) {
  list_String texts;
  list_int actions;
  for (int a = 0; a < 16; ++a) {
    texts.push_back("act" + std::to_string(a));
    actions.push_back(a);
  }
  znt_tpen_fichier chart(module, 3, {"boolean"}, {{"boolean", "go"}}, {}, {}, {}, {}, {}, {}, {},
                         {}, texts);
  chart.parse_etats({znt_tpen_etat(1, "busy", 3, 3, znt_run_instance(-1, ""), actions)});
  std::ostringstream os;
  chart.put_znt(os, module);
  return os.str();
}

class EditorKeepsCharts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_command("command -v xdotool && command -v Xvfb", dir.path()).status, 0)
        << "xdotool and Xvfb are needed";
    ASSERT_TRUE(start_display());
  }

  bool start_display() { return test_support::start_display(server, display); }

  // Starts the editor in the test folder on chart and waits for its window,
  // whose title names the chart's file.
  void start_editor(const String &chart, const String &title) {
    editor.pid = fork();
    if (editor.pid == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      setenv("DISPLAY", display.c_str(), 1);
      // Recent charts and recovery files in the test's folder.
      setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
      if (!freopen("zentix.out", "w", stdout) || !freopen("zentix.err", "w", stderr)) _exit(125);
      execl(ZENTIX_BIN, ZENTIX_BIN, chart.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    main_window = window_named(title, 10000);
    ASSERT_FALSE(main_window.empty()) << "no editor window named " << title;
    pause_ms(500);
  }

  String xdo(const String &arguments) {
    return test_support::xdotool(display, dir.path(), arguments);
  }
  String window_named(const String &name, int ms) {
    return test_support::window_named(display, dir.path(), name, ms);
  }
  String title() { return xdo("getwindowname " + main_window); }
  // The window under the pointer once it is not the main window (a dialog,
  // which the toolkit opens under the pointer); empty after ms.
  String dialog_under_pointer(int ms) {
    for (int waited = 0; waited <= ms; waited += 100) {
      String where = xdo("getmouselocation --shell");
      String::size_type at = where.find("WINDOW=");
      if (at != String::npos) {
        String id = where.substr(at + 7);
        id = id.substr(0, id.find('\n'));
        if (id != main_window) return id;
      }
      pause_ms(100);
    }
    return "";
  }
  void file_menu(const String &keys) {
    xdo("mousemove --window " + main_window + " 35 20 click 1");
    pause_ms(600);
    xdo("key --delay 120 " + keys);
    pause_ms(600);
  }
  // File > Name, typing name into the prompt.
  void rename_module(const String &name) {
    file_menu("Down Down Return");
    ASSERT_FALSE(dialog_under_pointer(5000).empty()) << "no module name prompt";
    xdo("key ctrl+a");
    xdo("type --delay 50 " + name);
    xdo("key Return");
    pause_ms(600);
  }
  // A close request as a window manager sends it (WM_DELETE_WINDOW).
  void close_request() {
    Display *x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(main_window);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    pause_ms(600);
  }
  void screenshot(const String &name) { test_support::screenshot(display, dir.path(), name); }
  // Ctrl+Shift+S, then name typed over the selected file name, and Enter.
  void save_as(const String &name) {
    xdo("mousemove --window " + main_window + " 500 300");
    xdo("key ctrl+shift+s");
    ASSERT_FALSE(window_named("save znt file", 5000).empty()) << "no file chooser";
    pause_ms(600);
    screenshot("save_as_chooser.png");
    xdo("type --delay 40 " + name);
    xdo("key Return");
  }
  String trace() { return read_file(dir.file("zentix.out")) + read_file(dir.file("zentix.err")); }

  TempDir dir;
  child server, editor;
  String display, main_window;
};

TEST_F(EditorKeepsCharts, AsksBeforeLosingChanges) {
  const String original = star16_chart("work");
  write_file(dir.file("work.znt"), original);
  start_editor("work.znt", "zentix - work.znt");
  rename_module("renamed");
  EXPECT_EQ(title(), "zentix - work.znt *");

  // Escape in the main window does nothing.
  xdo("mousemove --window " + main_window + " 500 300");
  xdo("key Escape");
  pause_ms(800);
  EXPECT_TRUE(editor.running());
  EXPECT_EQ(title(), "zentix - work.znt *");
  EXPECT_TRUE(dialog_under_pointer(300).empty());

  // Quit asks; Cancel (Escape in the question) keeps the editor.
  file_menu("Up Return");
  ASSERT_FALSE(dialog_under_pointer(5000).empty()) << "no question on Quit";
  screenshot("unsaved_question.png");
  xdo("key Escape");
  pause_ms(800);
  EXPECT_TRUE(editor.running());
  EXPECT_EQ(title(), "zentix - work.znt *");

  // So does a close request from the window manager.
  close_request();
  ASSERT_FALSE(dialog_under_pointer(5000).empty()) << "no question on close";
  xdo("key Escape");
  pause_ms(800);
  EXPECT_TRUE(editor.running());

  // Discard quits, and the file stays as it was.
  file_menu("Up Return");
  ASSERT_FALSE(dialog_under_pointer(5000).empty()) << "no question on Quit";
  xdo("key d");
  EXPECT_TRUE(editor.exited_within(5000)) << trace();
  EXPECT_EQ(read_file(dir.file("work.znt")), original);
}

TEST_F(EditorKeepsCharts, FailedLoadKeepsTheChart) {
  const String original = star16_chart("work");
  write_file(dir.file("work.znt"), original);
  write_file(dir.file("bad.znt"), "Name: bad : basic_model:;\nType:\nbool\nStar:\n");
  start_editor("work.znt", "zentix - work.znt");

  file_menu("Down Down Down Return");  // Load
  ASSERT_FALSE(window_named("znt file selection", 5000).empty()) << "no file chooser";
  pause_ms(400);
  // Its file name field shows the working directory, the test folder.
  xdo("key End");
  xdo("type --delay 30 bad.znt");
  xdo("key Return");
  ASSERT_FALSE(dialog_under_pointer(5000).empty()) << "no message";
  pause_ms(300);
  screenshot("failed_load.png");
  xdo("key Return");
  pause_ms(600);
  EXPECT_NE(trace().find("ouverture de " + dir.file("bad.znt")), String::npos);
  EXPECT_EQ(title(), "zentix - work.znt");

  // The chart is still there: Save writes it back unchanged, Quit asks nothing.
  write_file(dir.file("work.znt"), "overwritten by the test\n");
  file_menu("Down Down Down Down Return");
  for (int waited = 0; waited < 5000 && read_file(dir.file("work.znt")) != original; waited += 100)
    pause_ms(100);
  EXPECT_EQ(read_file(dir.file("work.znt")), original);
  file_menu("Up Return");
  EXPECT_TRUE(editor.exited_within(5000)) << trace();
}

TEST_F(EditorKeepsCharts, StarDialogOkOnSixteenActionsChangesNothing) {
  const String original = star16_chart("work");
  write_file(dir.file("work.znt"), original);
  start_editor("work.znt", "zentix - work.znt");

  xdo("mousemove --window " + main_window + " 528 20 click 1");  // "Edit"
  pause_ms(300);
  xdo("mousemove --window " + main_window + " 95 145");
  pause_ms(200);
  xdo("mousemove --window " + main_window + " 100 150");  // star "busy" at (3, 3)
  pause_ms(300);
  xdo("click 1");
  String dialog = dialog_under_pointer(5000);
  ASSERT_FALSE(dialog.empty()) << "no star dialog";
  pause_ms(400);
  screenshot("star_dialog_16_actions.png");
  xdo("mousemove --window " + dialog + " 115 530 click 1");  // Ok
  pause_ms(800);
  EXPECT_EQ(title(), "zentix - work.znt");

  file_menu("Up Return");  // nothing to save: no question
  EXPECT_TRUE(editor.exited_within(5000)) << trace();
  EXPECT_EQ(read_file(dir.file("work.znt")), original);
}

TEST_F(EditorKeepsCharts, SaveWritesBackToTheOpenedFile) {
  mkdir(dir.file("charts").c_str(), 0755);
  write_file(dir.file("charts/work.znt"), star16_chart("work"));
  start_editor(dir.file("charts/work.znt"), "zentix - work.znt");
  rename_module("renamed");

  file_menu("Down Down Down Down Return");  // Save: to the chart's own file, no chooser
  for (int waited = 0; waited < 5000 && read_file(dir.file("charts/work.znt")).find("renamed") ==
                                            String::npos;
       waited += 100)
    pause_ms(100);
  EXPECT_EQ(read_file(dir.file("charts/work.znt")), star16_chart("renamed"));
  EXPECT_FALSE(file_exists(dir.file("renamed.znt")));
  EXPECT_FALSE(file_exists(dir.file("work.znt")));
  EXPECT_EQ(title(), "zentix - work.znt");
  file_menu("Up Return");
  EXPECT_TRUE(editor.exited_within(5000)) << trace();
}

// Save As (Ctrl+Shift+S) opens the chooser in the chart's folder with its
// file name selected: a typed name replaces it. Choosing another existing
// file asks first, and Escape keeps that file as it was.
TEST_F(EditorKeepsCharts, SaveAsAsksBeforeReplacingAndTakesATypedName) {
  mkdir(dir.file("charts").c_str(), 0755);
  const String work = star16_chart("work"), other = star16_chart("other");
  write_file(dir.file("charts/work.znt"), work);
  write_file(dir.file("charts/other.znt"), other);
  start_editor(dir.file("charts/work.znt"), "zentix - work.znt");
  rename_module("renamed");

  save_as("other.znt");
  ASSERT_FALSE(dialog_under_pointer(5000).empty()) << "no question before replacing";
  pause_ms(300);
  screenshot("save_as_replace_question.png");
  xdo("key Escape");
  pause_ms(800);
  EXPECT_EQ(read_file(dir.file("charts/other.znt")), other);
  EXPECT_EQ(title(), "zentix - work.znt *");

  save_as("fresh");
  for (int waited = 0; waited < 5000 && !file_exists(dir.file("charts/fresh.znt")); waited += 100)
    pause_ms(100);
  EXPECT_EQ(read_file(dir.file("charts/fresh.znt")), star16_chart("renamed"));
  EXPECT_EQ(read_file(dir.file("charts/work.znt")), work);
  EXPECT_EQ(read_file(dir.file("charts/other.znt")), other);
  for (int waited = 0; waited < 3000 && title() != "zentix - fresh.znt"; waited += 100) pause_ms(100);
  EXPECT_EQ(title(), "zentix - fresh.znt");
  file_menu("Up Return");
  EXPECT_TRUE(editor.exited_within(5000)) << trace();
}

// Killed after an edit, the editor leaves a recovery file within 30 s; the
// next start offers it, Enter restores the edit, and Ctrl+S writes it to the
// chart's own file.
TEST_F(EditorKeepsCharts, KilledEditorsEditIsOfferedAtTheNextStart) {
  write_file(dir.file("work.znt"), star16_chart("work"));
  start_editor("work.znt", "zentix - work.znt");
  rename_module("renamed");
  ASSERT_EQ(title(), "zentix - work.znt *");
  const String recovery =
      dir.file("state/zentix/recovery-" + std::to_string(editor.pid) + ".znt");
  for (int waited = 0; waited < 40000 && !file_exists(recovery); waited += 500) pause_ms(500);
  ASSERT_TRUE(file_exists(recovery)) << "no recovery file after 40 s";
  kill(editor.pid, SIGKILL);
  ASSERT_TRUE(editor.exited_within(5000));
  EXPECT_EQ(read_file(dir.file("work.znt")), star16_chart("work"));

  start_editor("work.znt", "zentix");
  ASSERT_FALSE(dialog_under_pointer(5000).empty()) << "no recovery offered";
  pause_ms(300);
  screenshot("recovery_offer.png");
  xdo("key Return");  // Restore
  for (int waited = 0; waited < 5000 && title() != "zentix - work.znt *"; waited += 100) pause_ms(100);
  EXPECT_EQ(title(), "zentix - work.znt *");
  EXPECT_FALSE(file_exists(recovery));
  xdo("mousemove --window " + main_window + " 500 300");
  xdo("key ctrl+s");
  for (int waited = 0; waited < 5000 && read_file(dir.file("work.znt")) != star16_chart("renamed");
       waited += 100)
    pause_ms(100);
  EXPECT_EQ(read_file(dir.file("work.znt")), star16_chart("renamed"));
  file_menu("Up Return");
  EXPECT_TRUE(editor.exited_within(5000)) << trace();
}

// What a window pixel shows: "star" (a star's fill), "sheet" or its colour.
String pixel_colour(const String &display, const String &folder, const String &window, int x,
                    int y) {
  const String rgb =
      run_command("DISPLAY=" + display + " import -window " + window + " -crop 1x1+" +
                      std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:- | tail -1",
                  folder)
          .out;
  // The star under the pointer is highlighted: red, or white when not.
  if (rgb.find("#FFFFFF") != String::npos || rgb.find("#FF0000") != String::npos) return "star";
  if (rgb.find("#C0C0C0") != String::npos) return "sheet";
  return rgb;
}

// Ctrl+wheel up over a star zooms in around it: the star stays under the
// pointer and grows.
TEST_F(EditorKeepsCharts, WheelZoomKeepsTheStarUnderThePointer) {
  znt_tpen_fichier chart("one", 3, {"boolean"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  chart.parse_etats({znt_tpen_etat(1, "s", 3, 3, znt_run_instance(-1, ""), {})});
  ASSERT_TRUE(chart.put_znt(dir.file("one.znt"), "one"));
  start_editor("one.znt", "zentix - one.znt");
  // The star's centre at scale 30: (10 + 90, 60 + 90); 18 pixels below it
  // lies outside its circle of radius 15, inside the one of radius 20.
  xdo("mousemove --window " + main_window + " 100 150");
  pause_ms(300);
  EXPECT_EQ(pixel_colour(display, dir.path(), main_window, 103, 150), "star");
  EXPECT_EQ(pixel_colour(display, dir.path(), main_window, 100, 168), "sheet");
  xdo("keydown ctrl click 4 keyup ctrl");
  pause_ms(800);
  screenshot("wheel_zoom.png");
  EXPECT_EQ(pixel_colour(display, dir.path(), main_window, 103, 150), "star");
  EXPECT_EQ(pixel_colour(display, dir.path(), main_window, 100, 168), "star");
  EXPECT_EQ(pixel_colour(display, dir.path(), main_window, 100, 173), "sheet");
  EXPECT_EQ(title(), "zentix - one.znt");  // the wheel edits nothing
}

// A window's pixels, read from a binary PPM that ImageMagick writes.
struct window_pixels {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool sheet_at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * w + x);
    return rgb[i] == 0xC0 && rgb[i + 1] == 0xC0 && rgb[i + 2] == 0xC0;
  }
};

window_pixels grab(const String &display, const String &folder, const String &window) {
  window_pixels p;
  run_command("DISPLAY=" + display + " import -window " + window + " -depth 8 shot.ppm", folder);
  std::ifstream in(folder + "/shot.ppm", std::ios::binary);
  String magic;
  int maxval = 0;
  in >> magic >> p.w >> p.h >> maxval;
  in.get();
  if (magic != "P6" || p.w <= 0 || p.h <= 0) return window_pixels{};
  p.rgb.resize(3 * static_cast<std::size_t>(p.w) * p.h);
  in.read(reinterpret_cast<char *>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  return p;
}

// The key f fits the whole of a 2,000-star chart: every star's centre lies
// on the sheet and something is drawn there; before, most lay beyond it.
TEST_F(EditorKeepsCharts, FitShowsEveryStarOfA2000StarChart) {
  znt_tpen_fichier chart("grid", 3, {"boolean"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  std::list<znt_tpen_etat> states;
  for (int i = 0; i < 2000; ++i)
    states.emplace_back(1, "s" + std::to_string(i), 1 + (i % 50) * 3, 1 + (i / 50) * 3,
                        znt_run_instance(-1, ""), list_int{});
  chart.parse_etats(states);
  ASSERT_TRUE(chart.put_znt(dir.file("grid.znt"), "grid"));
  start_editor("grid.znt", "zentix - grid.znt");

  // Where fitting puts the stars on the 950 x 500 sheet at (10, 60).
  const chart_box extent = chart_extent(chart);
  const int s = fit_scale(extent, 950, 500);
  const double hs = std::lround((extent.left + extent.right) / 2 * s - 475.0);
  const double vs = std::lround((extent.top + extent.bottom) / 2 * s - 250.0);
  auto drawn = [&](const window_pixels &p, double scale, double h, double v) {
    int n = 0;
    for (const znt_tpen_etat &e : states) {
      const int x = static_cast<int>(10 - h + e.ma_posx() * scale);
      const int y = static_cast<int>(60 - v + e.ma_posy() * scale);
      if (x >= 10 && x < 960 && y >= 60 && y < 560 && x < p.w && y < p.h && !p.sheet_at(x, y))
        ++n;
    }
    return n;
  };
  EXPECT_LT(drawn(grab(display, dir.path(), main_window), 30, 0, 0), 200);

  xdo("mousemove --window " + main_window + " 500 300");
  xdo("key f");
  pause_ms(1500);
  screenshot("fit_2000_stars.png");
  EXPECT_LT(s, 5);  // below the smallest button scale
  EXPECT_EQ(drawn(grab(display, dir.path(), main_window), s, hs, vs), 2000);
  EXPECT_EQ(title(), "zentix - grid.znt");
}

}  // namespace
