// Zoom, scrollbars and mode buttons of the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor_driver.h"

namespace {

using test_support::editor_driver;
namespace code = test_support;
using ::testing::DoubleEq;
using ::testing::Pointwise;

std::vector<double> scrollbar_values(const OFD_editeur &e) {
  return {e.vertical_scrollbar(0)->value(), e.vertical_scrollbar(1)->value(),
          e.horizontal_scrollbar(0)->value(), e.horizontal_scrollbar(1)->value()};
}

void set_scrollbars(OFD_editeur &e, const std::vector<double> &v) {
  e.vertical_scrollbar(0)->value(v[0]);
  e.vertical_scrollbar(1)->value(v[1]);
  e.horizontal_scrollbar(0)->value(v[2]);
  e.horizontal_scrollbar(1)->value(v[3]);
}

TEST(EditorZoom, ScrollbarsHaveTheirRanges) {
  editor_driver d;
  const struct {
    Fl_Slider *slider;
    double maximum;
  } cases[] = {{d.editor.vertical_scrollbar(0), 1000},
               {d.editor.vertical_scrollbar(1), 10000},
               {d.editor.horizontal_scrollbar(0), 1000},
               {d.editor.horizontal_scrollbar(1), 10000}};
  for (const auto &c : cases) {
    EXPECT_EQ(c.slider->minimum(), 0);
    EXPECT_EQ(c.slider->maximum(), c.maximum);
    EXPECT_EQ(c.slider->value(), 0);
  }
}

TEST(EditorZoom, StepsThroughTheScalesAndClampsAtBothEnds) {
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

TEST(EditorZoom, RescalesTheScrollbarsOnlyWhenTheScaleChanges) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.file(code::new_basic);
  for (int i = 0; i < 5; ++i) d.press(e.zoom_out_button());
  ASSERT_EQ(e.zoom_index(), 1);
  set_scrollbars(e, {200, 1000, 400, 800});
  d.press(e.zoom_out_button());  // scale 8 to 5
  EXPECT_THAT(scrollbar_values(e), Pointwise(DoubleEq(), std::vector<double>{125, 625, 250, 500}));
  d.press(e.zoom_out_button());  // already at the smallest scale
  EXPECT_THAT(scrollbar_values(e), Pointwise(DoubleEq(), std::vector<double>{125, 625, 250, 500}));
  // The view's offsets follow the scrollbars only when they move.
  EXPECT_EQ(e.current()->mon_hscroll(), 0);

  for (int i = 0; i < 8; ++i) d.press(e.zoom_in_button());
  ASSERT_EQ(e.zoom_index(), 8);
  set_scrollbars(e, {100, 200, 300, 400});
  d.press(e.zoom_in_button());  // already at the largest scale
  EXPECT_THAT(scrollbar_values(e), Pointwise(DoubleEq(), std::vector<double>{100, 200, 300, 400}));
  d.press(e.zoom_out_button());  // scale 50 to 40
  EXPECT_THAT(scrollbar_values(e), Pointwise(DoubleEq(), std::vector<double>{80, 160, 240, 320}));
}

// A failed load keeps the chart on the sheet: zoom goes on working on it.
TEST(EditorZoom, WorksAfterAFailedLoad) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.dialogs.file_answers.push_back("/nonexistent/chart.znt");
  d.file(code::load);
  ASSERT_NE(e.current(), nullptr);
  set_scrollbars(e, {100, 100, 100, 100});
  d.press(e.zoom_in_button());
  EXPECT_EQ(e.zoom_index(), 7);
  EXPECT_DOUBLE_EQ(scrollbar_values(e)[0], 100.0 * 40 / 30);
}

TEST(EditorScroll, OffsetsAreTheTruncatedSumOfBothScrollbars) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.file(code::new_basic);
  e.horizontal_scrollbar(1)->value(2000);
  d.slide(e.horizontal_scrollbar(0), 30.9);
  EXPECT_EQ(e.current()->mon_hscroll(), 2030);
  EXPECT_EQ(e.current()->mon_vscroll(), 0);
  e.vertical_scrollbar(0)->value(7.5);
  d.slide(e.vertical_scrollbar(1), 100);
  EXPECT_EQ(e.current()->mon_vscroll(), 107);
  EXPECT_EQ(e.current()->mon_hscroll(), 2030);
  // A new chart starts unscrolled whatever the scrollbars show.
  d.file(code::new_basic);
  EXPECT_EQ(e.current()->mon_hscroll(), 0);
  EXPECT_EQ(e.current()->mon_vscroll(), 0);
}

TEST(EditorModes, ModeButtonsSetTheChartsMode) {
  editor_driver d;
  OFD_editeur &e = d.editor;
  d.file(code::new_basic);
  for (int mode : {2, 3, 4, 1}) {
    d.press(e.mode_button(mode));
    EXPECT_EQ(e.current()->mon_mode(), mode);
    for (int other = 1; other <= 4; ++other)
      EXPECT_EQ(e.mode_button(other)->value(), other == mode ? 1 : 0);
  }
}

}  // namespace
