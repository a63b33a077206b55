// Zoom, scrolling, fitting the chart and the mode buttons of the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Scrollbar.H>

#include <cmath>
#include <list>

#include "editor/navigation.h"
#include "editor_driver.h"
#include "test_support.h"

namespace {

using test_support::editor_driver;
namespace code = test_support;

// A chart of n stars on a grid 50 wide, spacing units apart, each joined to
// the next.
znt_tpen_fichier grid_chart(int n, double spacing) {
  znt_tpen_fichier chart("grid", 3, {"boolean"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
  for (int i = 0; i < n; ++i) {
    const double x = 1 + (i % 50) * spacing, y = 1 + (i / 50) * spacing;
    states.emplace_back(1, "s" + std::to_string(i), x, y, znt_run_instance(-1, ""), list_int{});
    transitions.emplace_back(i, (i + 1) % n, 1, std::vector<double>{}, x + 0.5, y + 0.2, 0, "a",
                             list_int{});
  }
  chart.parse_etats(states);
  chart.parse_transitions(transitions);
  chart.update_simple_connexite();
  chart.raj_pre_post_transitions();
  return chart;
}

// An editor showing chart (written to a file and loaded).
struct loaded_editor {
  explicit loaded_editor(const znt_tpen_fichier &chart)
      : path(dir.file("grid.znt")), written(chart.put_znt(path, "grid")), d(path.c_str()) {}
  test_support::TempDir dir;
  std::string path;
  bool written;
  editor_driver d;
};

// Window pixel of a sheet point in the view.
std::pair<double, double> pixel_of(const visusynccharts &v, double x, double y) {
  return {v.ma_feuille()->x() - v.mon_hscroll() + x * v.mon_echelle(),
          v.ma_feuille()->y() - v.mon_vscroll() + y * v.mon_echelle()};
}

TEST(EditorZoom, ButtonsStepThroughTheScalesAndClampAtBothEnds) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.file(code::new_basic);
  const int expected_out[] = {25, 20, 15, 10, 8, 5, 5};
  for (int scale : expected_out) {
    d.press(e.zoom_out_button());
    EXPECT_EQ(e.current()->mon_echelle(), scale);
    EXPECT_EQ(e.zoom_out_button()->value(), 0);
  }
  EXPECT_EQ(e.zoom_index(), 0);
  const int expected_in[] = {8, 10, 15, 20, 25, 30, 40, 50, 50};
  for (int scale : expected_in) {
    d.press(e.zoom_in_button());
    EXPECT_EQ(e.current()->mon_echelle(), scale);
    EXPECT_EQ(e.zoom_in_button()->value(), 0);
  }
  EXPECT_EQ(e.zoom_index(), 8);
}

TEST(EditorZoom, NextScaleFromAnyScale) {
  const struct {
    int scale, direction, next;
  } cases[] = {{30, 1, 40}, {30, -1, 25}, {5, -1, 5},  {50, 1, 50},
               {3, 1, 5},   {3, -1, 3},   {33, 1, 40}, {33, -1, 30}};
  for (const auto &c : cases)
    EXPECT_EQ(next_zoom_scale(c.scale, c.direction), c.next) << c.scale << " " << c.direction;
}

// The sheet point under the pointer stays under it, whatever the scale.
TEST(EditorZoom, ZoomKeepsThePointUnderThePointerInPlace) {
  loaded_editor l(grid_chart(20, 3));
  ASSERT_TRUE(l.written);
  OFD_editeur &e = l.d.editor;
  const visusynccharts &v = *e.current();
  const znt_tpen_etat &star = v.ma_table_etats()[7];
  const auto before = pixel_of(v, star.ma_posx(), star.ma_posy());
  const int px = static_cast<int>(before.first), py = static_cast<int>(before.second);
  for (int scale : {40, 50, 25, 8, 5, 15}) {
    e.zoom_at(scale, px, py);
    ASSERT_EQ(v.mon_echelle(), scale);
    const auto after = pixel_of(v, star.ma_posx(), star.ma_posy());
    // Offsets are whole pixels: at most half a pixel each way, plus the
    // pointer's own truncation.
    EXPECT_NEAR(after.first, before.first, 1.0) << scale;
    EXPECT_NEAR(after.second, before.second, 1.0) << scale;
  }
}

// Fit shows every star of a 2,000-star chart, its circles drawn at a scale
// of a few pixels, and the scrollbars then show the whole chart.
TEST(EditorZoom, FitShowsEveryStarOfALargeChart) {
  loaded_editor l(grid_chart(2000, 3));
  ASSERT_TRUE(l.written);
  OFD_editeur &e = l.d.editor;
  e.fit();
  const visusynccharts &v = *e.current();
  const OFL_feuille &sheet = *v.ma_feuille();
  EXPECT_GE(v.mon_echelle(), 1);
  EXPECT_LT(v.mon_echelle(), 5);  // below the smallest button scale
  for (int i = 0; i < v.nbr_etats(); ++i) {
    const znt_tpen_etat &s = v.ma_table_etats()[i];
    const double r = s.mon_diametre() * v.mon_echelle() / 2;
    const auto c = pixel_of(v, s.ma_posx(), s.ma_posy());
    ASSERT_GE(c.first - r, sheet.x()) << i;
    ASSERT_LE(c.first + r, sheet.x() + sheet.w()) << i;
    ASSERT_GE(c.second - r, sheet.y()) << i;
    ASSERT_LE(c.second + r, sheet.y() + sheet.h()) << i;
  }
  l.d.editor.run_once();
  EXPECT_EQ(e.horizontal_scrollbar()->value(), v.mon_hscroll());
  EXPECT_EQ(e.vertical_scrollbar()->value(), v.mon_vscroll());
}

TEST(EditorZoom, FitScaleOfAnEmptyTinyOrHugeChart) {
  chart_box empty;
  EXPECT_EQ(fit_scale(empty, 950, 500), 30);
  EXPECT_EQ(fit_scale({0, 0, 0.5, 0.5, false}, 950, 500), max_view_scale);
  EXPECT_EQ(fit_scale({0, 0, 100000, 10, false}, 950, 500), min_view_scale);
  EXPECT_EQ(fit_scale({-10, -10, 80, 30, false}, 950, 500), 10);  // 930 / 90
}

// One scrollbar per axis: its range covers the chart and the part shown;
// moving it scrolls the view by as many pixels.
TEST(EditorScroll, OneScrollbarPerAxisOverTheChart) {
  loaded_editor l(grid_chart(100, 4));  // 50 x 2 stars: 197 units wide
  ASSERT_TRUE(l.written);
  OFD_editeur &e = l.d.editor;
  Fl_Scrollbar *h = e.horizontal_scrollbar();
  const visusynccharts &v = *e.current();
  const int s = v.mon_echelle(), shown = v.ma_feuille()->w();
  EXPECT_EQ(h->value(), 0);
  EXPECT_LT(h->minimum(), 0);  // the margin left of the chart
  EXPECT_GE(h->maximum() + shown, 197 * s);  // and the last label
  EXPECT_LT(h->maximum() + shown, 200 * s);
  EXPECT_NEAR(h->slider_size(), double(shown) / (h->maximum() - h->minimum() + shown), 0.01);
  l.d.slide(h, 600);
  EXPECT_EQ(v.mon_hscroll(), 600);
  l.d.slide(e.vertical_scrollbar(), 25);
  EXPECT_EQ(v.mon_vscroll(), 25);
  // A new chart starts unscrolled.
  l.d.file(code::new_basic);
  EXPECT_EQ(e.current()->mon_hscroll(), 0);
  EXPECT_EQ(e.current()->mon_vscroll(), 0);
}

// A failed load keeps the chart on the sheet: zoom goes on working on it.
TEST(EditorZoom, WorksAfterAFailedLoad) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.dialogs.file_answers.push_back("/nonexistent/chart.znt");
  d.file(code::load);
  ASSERT_NE(e.current(), nullptr);
  d.press(e.zoom_in_button());
  EXPECT_EQ(e.zoom_index(), 7);
  EXPECT_EQ(e.current()->mon_echelle(), 40);
}

TEST(EditorModes, ModeButtonsSetTheChartsModeAndTheStatusLine) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  EXPECT_STREQ(e.status_line()->label(), "File > New (Ctrl+N) or Load (Ctrl+O) a chart to start");
  d.file(code::new_basic);
  for (int mode : {2, 3, 4, 1}) {
    d.press(e.mode_button(mode));
    EXPECT_EQ(e.current()->mon_mode(), mode);
    for (int other = 1; other <= 4; ++other)
      EXPECT_EQ(e.mode_button(other)->value(), other == mode ? 1 : 0);
    EXPECT_STREQ(e.status_line()->label(), OFD_editeur::mode_help(mode));
  }
  EXPECT_STREQ(OFD_editeur::mode_help(1),
               "Ins: click to add a star; drag from a star to another to add a transition; drag "
               "from empty sheet to a star: initial transition; click a transition: control point");
}

}  // namespace
