// The Simulate mode end to end in the editor: ABRO loaded, the mode entered
// with its button, A then B toggled, one step; O is listed, the active star
// is highlighted on the sheet (read back from the screen), and after leaving
// the chart is unchanged and saves byte for byte as it was loaded.
// GoogleTest first: the X headers behind fl_draw.H define None.
#include <gtest/gtest.h>
#include <unistd.h>

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <memory>

#include "editor/simulate_panel.h"
#include "editor_driver.h"
#include "test_support.h"

namespace {

using test_support::editor_driver;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Red pixels (the highlight colour) in the square of side 2r around a star.
int red_pixels_around(const visusynccharts &view, Fl_Window *window, int star, int r) {
  const znt_tpen_etat &e = view.ma_table_etats()[star];
  const OFL_feuille *sheet = view.ma_feuille();
  const int cx = sheet->x() - view.mon_hscroll() + static_cast<int>(e.ma_posx() * view.mon_echelle());
  const int cy = sheet->y() - view.mon_vscroll() + static_cast<int>(e.ma_posy() * view.mon_echelle());
  window->make_current();
  std::unique_ptr<unsigned char[]> px(fl_read_image(nullptr, cx - r, cy - r, 2 * r, 2 * r));
  if (!px) return -1;
  int red = 0;
  for (int i = 0; i < 4 * r * r; ++i) {
    const unsigned char *p = px.get() + 3 * i;
    if (p[0] > 200 && p[1] < 80 && p[2] < 80) ++red;
  }
  return red;
}

// What the script saw while the panel ran.
struct Seen {
  int stage = 0;
  bool panel = false;
  String first_line, last_line;
  int red_done = -1, red_wait = -1;
  bool rescued = false;
  visusynccharts *view = nullptr;
  Fl_Window *main = nullptr;
};

int input_named(OFD_simulate_panel *p, const char *name) {
  for (int i = 0; i < p->input_count(); ++i)
    if (String(p->input_toggle(i)->label()) == name) return i;
  return -1;
}

// One stage per call, 0.2 s apart, as a user would click.
void script(void *data) {
  Seen &s = *static_cast<Seen *>(data);
  OFD_simulate_panel *p = OFD_simulate_panel::active();
  if (!p) return;
  s.panel = true;
  switch (s.stage++) {
    case 0:
      s.first_line = p->history()->text(p->history()->size());
      p->input_toggle(input_named(p, "A"))->value(1);
      break;
    case 1:
      p->input_toggle(input_named(p, "B"))->value(1);
      break;
    case 2:
      p->step_button()->do_callback();
      break;
    case 3:
      s.last_line = p->history()->text(p->history()->size());
      s.red_done = red_pixels_around(*s.view, s.main, 1, 8);
      s.red_wait = red_pixels_around(*s.view, s.main, 0, 8);
      break;
    default:
      p->leave_button()->do_callback();
      return;
  }
  Fl::repeat_timeout(0.2, script, data);
}

void rescue(void *data) {
  Seen &s = *static_cast<Seen *>(data);
  if (OFD_simulate_panel *p = OFD_simulate_panel::active()) {
    s.rescued = true;
    p->window()->hide();
  }
}

TEST(SimulateEndToEnd, AbroStepHighlightsAndLeavesTheChartAsLoaded) {
  TempDir dir;
  for (const char *name : {"abro.znt", "abro_ab.znt"})
    write_file(dir.file(name), read_file(std::string(ZENTIX_EXAMPLES) + "/" + name));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);  // the run is found from here
  {
    editor_driver d("abro.znt");
    ASSERT_NE(d.editor.current(), nullptr);
    ASSERT_EQ(d.editor.current()->nbr_etats(), 2);
    d.editor.window()->position(0, 0);
    for (int i = 0; i < 20; ++i) d.editor.run_once();
    const int signature = d.editor.current()->modif_signature();

    Seen seen;
    seen.view = d.editor.current();
    seen.main = d.editor.window();
    Fl::add_timeout(0.3, script, &seen);
    Fl::add_timeout(20.0, rescue, &seen);
    d.press(d.editor.simulate_button());  // returns when the mode is left
    Fl::remove_timeout(script, &seen);
    Fl::remove_timeout(rescue, &seen);

    EXPECT_TRUE(seen.panel);
    EXPECT_FALSE(seen.rescued);
    EXPECT_EQ(seen.first_line, "1:");
    EXPECT_EQ(seen.last_line, "2: O");
    EXPECT_GT(seen.red_done, 40);  // Done is active: highlighted
    EXPECT_EQ(seen.red_wait, 0);   // Wait was left
    EXPECT_EQ(OFD_simulate_panel::active(), nullptr);
    EXPECT_TRUE(d.editor.window()->active());

    // Back to editing: the highlight is gone and the chart is as loaded.
    for (int i = 0; i < 20; ++i) d.editor.run_once();
    EXPECT_EQ(red_pixels_around(*d.editor.current(), d.editor.window(), 1, 8), 0);
    EXPECT_EQ(d.editor.current()->modif_signature(), signature);
    ASSERT_TRUE(d.editor.current()->sauve(dir.file("saved.znt"), "abro"));
    EXPECT_EQ(read_file(dir.file("saved.znt")), read_file(dir.file("abro.znt")));
  }
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(SimulateEndToEnd, RunMenuEntersTheModeAndAChartThatCannotRunIsExplained) {
  TempDir dir;
  write_file(dir.file("abro.znt"), read_file(std::string(ZENTIX_EXAMPLES) + "/abro.znt"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  {
    // Without its run file ABRO cannot run: a message, and no mode.
    editor_driver d("abro.znt");
    EXPECT_EQ(editor_driver::items(d.editor.run_menu()),
              (std::vector<String>{" Simulate ", " Arrange "}));
    d.pick(d.editor.run_menu(), 1);
    ASSERT_EQ(d.dialogs.messages.size(), 1u);
    EXPECT_EQ(d.dialogs.messages[0],
              "The chart cannot be simulated:\nstar Wait: cannot read run \"AB\" from "
              "\"./abro_ab.znt\"");
    EXPECT_TRUE(d.editor.window()->active());
  }
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
