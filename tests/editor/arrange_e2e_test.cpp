// Edit > Arrange in the built editor, on a private virtual display driven
// with xdotool: a chart whose stars are piled up on one point shows them
// apart after Ctrl+L, where the layout puts them, Und gives back the chart
// as it was, to the byte once saved, and saved after Ctrl+L the chart is the
// layout's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "layout/chart_layout.h"
#include "model/znt_norm.h"
#include "test_support.h"
#include "x_display.h"

namespace {

using test_support::child;
using test_support::pause_ms;
using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;

#ifdef ZENTIX_BIN

// Four stars on one point, joined in a ring, with an initial transition.
znt_tpen_fichier piled_chart() {
  znt_tpen_fichier chart("piled", 3, {"pure"}, {{"pure", "a"}}, {}, {}, {}, {}, {}, {}, {}, {},
                         {});
  chart.parse_etats({znt_tpen_etat(1, "A", 4, 4, znt_run_instance(-1, "")),
                     znt_tpen_etat(1, "B", 4, 4, znt_run_instance(-1, "")),
                     znt_tpen_etat(1, "C", 4, 4, znt_run_instance(-1, "")),
                     znt_tpen_etat(1, "D", 4, 4, znt_run_instance(-1, ""))});
  chart.parse_transitions({znt_tpen_transition(-1, 0, 1, {3, 3}, 3, 3, 0, "", {}),
                           znt_tpen_transition(0, 1, 1, {}, 4, 4, 0, "a", {}),
                           znt_tpen_transition(1, 2, 1, {}, 4, 4, 0, "a", {}),
                           znt_tpen_transition(2, 3, 1, {}, 4, 4, 0, "a", {}),
                           znt_tpen_transition(3, 0, 1, {}, 4, 4, 0, "a", {})});
  return chart;
}

// The stars whose centre pixel shows the white of a disc, the view at scale
// 30 with no scrolling: the sheet's top-left corner at (10, 60).
int stars_shown(const test_support::window_pixels &p, const znt_tpen_fichier &chart) {
  int shown = 0;
  for (int i = 0; i < chart.nbr_etats(); ++i) {
    const znt_tpen_etat &s = chart.ma_table_etats()[i];
    // A little below the centre: the centre row may carry a run's name.
    const int x = static_cast<int>(10 + s.ma_posx() * 30), y = static_cast<int>(60 + s.ma_posy() * 30 + 8);
    if (x < p.w && y < p.h && p.white_at(x, y)) ++shown;
  }
  return shown;
}

// Starts a display and the editor on dir's chart NAME.znt, the pointer over
// its sheet; the editor's window, empty when it did not show.
std::string open_in_editor(const TempDir &dir, child &server, child &editor, std::string &display,
                           const std::string &name) {
  if (run_command("command -v xdotool && command -v Xvfb", dir.path()).status != 0) {
    ADD_FAILURE() << "xdotool and Xvfb are needed";
    return "";
  }
  if (!test_support::start_display(server, display)) return "";
  test_support::start_editor(editor, display, dir.path(), name + ".znt");
  const std::string window =
      test_support::window_named(display, dir.path(), "zentix - " + name + ".znt", 10000);
  if (window.empty()) return "";
  pause_ms(800);
  test_support::xdotool(display, dir.path(), "mousemove --window " + window + " 500 300");
  return window;
}

TEST(EditorArrange, CtrlLSeparatesPiledStarsAndUndGivesThemBack) {
  TempDir dir;
  const znt_tpen_fichier chart = piled_chart();
  ASSERT_TRUE(chart.put_znt(dir.file("piled.znt"), "piled"));
  const std::string original = read_file(dir.file("piled.znt"));
  znt_tpen_fichier expected = chart;
  String error;
  ASSERT_TRUE(lay_out_chart(expected, error)) << error;

  child server, editor;
  std::string display;
  const std::string window = open_in_editor(dir, server, editor, display, "piled");
  ASSERT_FALSE(window.empty()) << "no editor window";
  auto xdo = [&](const std::string &arguments) {
    return test_support::xdotool(display, dir.path(), arguments);
  };

  // Piled up: only the star on top shows, at the one point all share.
  EXPECT_LE(stars_shown(test_support::grab(display, dir.path(), window), expected), 1);

  xdo("key ctrl+l");
  pause_ms(1500);
  test_support::screenshot(display, dir.path(), "arrange_after.png");
  EXPECT_EQ(stars_shown(test_support::grab(display, dir.path(), window), expected), 4);
  EXPECT_EQ(xdo("getwindowname " + window), "zentix - piled.znt *");

  // Und: the piled-up chart again; saved (into a file made anew, so that
  // the save must write it), the chart as it was, to the byte.
  xdo("key ctrl+u");
  pause_ms(1000);
  EXPECT_LE(stars_shown(test_support::grab(display, dir.path(), window), expected), 1);
  std::remove(dir.file("piled.znt").c_str());
  xdo("key ctrl+s");
  pause_ms(1500);
  test_support::screenshot(display, dir.path(), "arrange_undone.png");
  EXPECT_EQ(read_file(dir.file("piled.znt")), original);

  // Arranged again and saved: the chart the layout gives.
  xdo("key ctrl+l");
  pause_ms(1000);
  xdo("key ctrl+s");
  pause_ms(1500);
  std::ostringstream laid_out;
  expected.put_znt(laid_out, "piled");
  EXPECT_EQ(read_file(dir.file("piled.znt")), laid_out.str());
}

// An automaton for the layered layout: a chain of twelve stars from the
// initial one, the last leading to sixty more. Its rows are centred over
// the widest, the last, so that the top of the chain stands some fifty
// units right of the drawing's left edge, well beyond a window's width.
znt_tpen_fichier chain_and_fan_chart() {
  znt_tpen_fichier chart("fan", 3, {"pure"}, {{"pure", "a"}}, {}, {}, {}, {}, {}, {}, {}, {},
                         {});
  std::list<znt_tpen_etat> stars;
  std::list<znt_tpen_transition> transitions{znt_tpen_transition(-1, 0, 1, {1, 1}, 1, 1, 0, "", {})};
  for (int k = 0; k < 72; ++k) {
    stars.push_back(znt_tpen_etat(1, "S" + std::to_string(k), 2, 2, znt_run_instance(-1, "")));
    if (k > 0) transitions.push_back(znt_tpen_transition(std::min(k - 1, 11), k, 1, {}, 2, 2, 0, "", {}));
  }
  chart.parse_etats(stars);
  chart.parse_transitions(transitions);
  return chart;
}

// Pixels well inside a star's white disc: white, and white 6 pixels away
// in the four directions.
int disc_pixels(const test_support::window_pixels &p) {
  int n = 0;
  for (int y = 6; y + 6 < p.h; ++y)
    for (int x = 6; x + 6 < p.w; ++x)
      if (p.white_at(x, y) && p.white_at(x - 6, y) && p.white_at(x + 6, y) &&
          p.white_at(x, y - 6) && p.white_at(x, y + 6))
        ++n;
  return n;
}

TEST(EditorArrange, ShowsTheStarsOfALargeAutomatonWhoseFirstRowsAreCentred) {
  TempDir dir;
  ASSERT_TRUE(chain_and_fan_chart().put_znt(dir.file("fan.znt"), "fan"));
  child server, editor;
  std::string display;
  const std::string window = open_in_editor(dir, server, editor, display, "fan");
  ASSERT_FALSE(window.empty()) << "no editor window";
  test_support::xdotool(display, dir.path(), "key ctrl+l");
  pause_ms(1500);
  test_support::screenshot(display, dir.path(), "arrange_fan.png");
  // Stars of the chain show: more discs than two (one is some 220 such
  // pixels at the view's scale); the drawing's top-left corner has none.
  EXPECT_GT(disc_pixels(test_support::grab(display, dir.path(), window)), 600);
}

#endif

}  // namespace
