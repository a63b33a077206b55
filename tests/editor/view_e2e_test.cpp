// The built editor driven as a user would, with the mouse and keyboard
// (xdotool) on a private virtual display: a new SyncCharts chart, two stars
// and a transition drawn with the mouse, saved through the file chooser.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "chartfile/parse_znt.h"
#include "test_support.h"
#include "x_display.h"

namespace {

using test_support::file_exists;
using test_support::run_command;
using test_support::TempDir;
using test_support::child;
using test_support::pause_ms;
using test_support::start_display;

class EditorByMouse : public ::testing::Test {
 protected:
  // Runs xdotool on the private display; its standard output, trimmed.
  String xdo(const String &arguments) {
    return test_support::xdotool(display, dir.path(), arguments);
  }
  // First window whose name matches exactly, waiting up to ms.
  String window_named(const String &name, int ms) {
    return test_support::window_named(display, dir.path(), name, ms);
  }
  // Waits until the window under the pointer is no longer the main window:
  // a dialog has opened there (and takes the keyboard).
  bool dialog_under_pointer(int ms) {
    for (int waited = 0; waited <= ms; waited += 100) {
      String where = xdo("getmouselocation --shell");
      String::size_type at = where.find("WINDOW=");
      if (at != String::npos && where.substr(at + 7) != main_window) return true;
      pause_ms(100);
    }
    return false;
  }
  // Opens the "File" menu and walks it with the keyboard.
  void file_menu(const String &keys) {
    xdo("mousemove --window " + main_window + " 35 20 click 1");
    pause_ms(600);
    xdo("key --delay 120 " + keys);
    pause_ms(600);
  }
  // Window pixel of the sheet point (u, v) at the starting scale 30.
  void move_to(double u, double v) {
    xdo("mousemove --window " + main_window + " " + std::to_string(int(10 + 30 * u)) + " " +
        std::to_string(int(60 + 30 * v)));
    pause_ms(200);
  }
  void screenshot(const String &name) { test_support::screenshot(display, dir.path(), name); }

  TempDir dir;
  child server, editor;
  String display, main_window;
};

TEST_F(EditorByMouse, DrawsTwoStarsAndATransitionAndSavesThem) {
  ASSERT_EQ(run_command("command -v xdotool && command -v Xvfb", dir.path()).status, 0)
      << "xdotool and Xvfb are needed";
  ASSERT_TRUE(start_display(server, display));
  editor.pid = fork();
  if (editor.pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    execl(ZENTIX_BIN, ZENTIX_BIN, static_cast<char *>(nullptr));
    _exit(127);
  }
  main_window = window_named("zentix", 10000);
  ASSERT_FALSE(main_window.empty()) << "no editor window";
  pause_ms(500);

  file_menu("Down Right Down Down Down Return");  // New / SyncCharts
  file_menu("Down Down Return");                  // Name
  ASSERT_TRUE(dialog_under_pointer(5000)) << "no module name dialog";
  xdo("type --delay 50 demo");
  xdo("key Return");
  pause_ms(500);

  // Two clicks on empty sheet make two stars; a drag from the first to the
  // second joins them.
  move_to(3, 3);
  xdo("click 1");
  pause_ms(300);
  move_to(8, 3);
  xdo("click 1");
  pause_ms(300);
  move_to(3.1, 3.1);
  move_to(3, 3);
  xdo("mousedown 1");
  pause_ms(200);
  move_to(5.5, 3);
  move_to(8, 3);
  xdo("mouseup 1");
  pause_ms(500);
  screenshot("view_e2e.png");

  file_menu("Down Down Down Down Return");  // Save
  ASSERT_FALSE(window_named("save znt file", 5000).empty()) << "no file chooser";
  pause_ms(300);
  xdo("key Return");  // the proposed demo.znt in the editor's folder
  const String saved = dir.file("demo.znt");
  for (int waited = 0; waited < 5000 && !file_exists(saved); waited += 100) pause_ms(100);
  ASSERT_TRUE(file_exists(saved));
  pause_ms(300);
  file_menu("Up Return");  // Quit
  EXPECT_TRUE(editor.exited_within(5000));

  std::unique_ptr<znt_tpen_fichier> chart = parse(saved);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->mon_modele(), 3);
  EXPECT_EQ(chart->mon_nom_module(), "demo");
  ASSERT_EQ(chart->nbr_etats(), 2);
  const znt_tpen_etat *stars = chart->ma_table_etats();
  EXPECT_EQ(stars[0].mon_nom(), "star0");
  EXPECT_EQ(stars[1].mon_nom(), "star1");
  EXPECT_DOUBLE_EQ(stars[0].ma_posx(), 3);
  EXPECT_DOUBLE_EQ(stars[0].ma_posy(), 3);
  EXPECT_DOUBLE_EQ(stars[1].ma_posx(), 8);
  EXPECT_DOUBLE_EQ(stars[1].ma_posy(), 3);
  ASSERT_EQ(chart->nbr_transitions(), 1);
  const znt_tpen_transition &t = chart->ma_table_transitions()[0];
  EXPECT_EQ(t.mon_ident_etat_amont(), 0);
  EXPECT_EQ(t.mon_ident_etat_aval(), 1);
  EXPECT_EQ(t.mon_type_trans(), 1);
  EXPECT_TRUE(t.liste_positions().empty());
  EXPECT_DOUBLE_EQ(t.posx_receptivite(), 6);
  EXPECT_DOUBLE_EQ(t.posy_receptivite(), 3.5);
}

}  // namespace
