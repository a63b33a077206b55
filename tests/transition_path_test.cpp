// The drawn shape of a transition, shared by the view and the exports: its
// ends, its polyline with the ends cut at the circles, and its label's box.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "model/znt_geometry.h"

namespace {

// Stars 0 at (1, 1) and 1 at (3, 1) of diameter 1; star 2 at (5, 4) of
// diameter 2.
std::vector<znt_tpen_etat> stars() {
  std::vector<znt_tpen_etat> s = {znt_tpen_etat(1, "a", 1, 1, znt_run_instance()),
                                  znt_tpen_etat(1, "b", 3, 1, znt_run_instance()),
                                  znt_tpen_etat(2, "c", 5, 4, znt_run_instance())};
  // Radius 1 at scale 1: the initial transition from (5, 0) is cut at (5, 3), one unit short of
  // the centre (5, 4).
  s[2].change_mon_diametre(2);
  return s;
}

// Half a unit along a diagonal: 0.5 * cos(45 degrees).
const double h = 0.5 * 0.70710678118654752;

// One table row; the test multiplies uncut and cut by each scale it tries, so both are written at
// scale 1.
struct path_case {
  const char *name;
  int source, target;
  std::vector<double> points;
  std::vector<znt_vertex> uncut;  // at scale 1
  std::vector<znt_vertex> cut;
  bool starts_at_target;
};

// A cut moves an end half a unit towards its neighbour: in the trailing-x row the end (3, 1) looks
// towards (1, 3), so it moves by (-h, h).
const path_case cases[] = {
    {"nothing to draw", -1, -1, {}, {}, {}, false},
    {"idents beyond the table count as none", 7, 3, {}, {}, {}, false},
    {"negative idents other than -1 count as none", -5, -2, {2, 2}, {{2, 2}}, {{2, 2}}, false},
    {"no control point between two stars", 0, 1, {}, {{1, 1}, {3, 1}}, {{1.5, 1}, {2.5, 1}}, false},
    {"control points, cut towards their neighbours", 0, 1, {1, 3, 3, 3},
     {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{1, 1.5}, {1, 3}, {3, 3}, {3, 1.5}}, false},
    {"a trailing x without y is ignored", 0, 1, {1, 3, 7},
     {{1, 1}, {1, 3}, {3, 1}}, {{1, 1.5}, {1, 3}, {3 - h, 1 + h}}, false},
    {"self-loop through two points", 1, 1, {4, 1, 4, 0},
     {{3, 1}, {4, 1}, {4, 0}, {3, 1}}, {{3.5, 1}, {4, 1}, {4, 0}, {3 + h, 1 - h}}, false},
    {"self-loop without points stays on the centre's circle", 0, 0, {},
     {{1, 1}, {1, 1}}, {{1, 1.5}, {1, 1.5}}, false},
    {"initial transition from its start point", -1, 2, {5, 0},
     {{5, 0}, {5, 4}}, {{5, 0}, {5, 3}}, false},
    {"initial transition without start point: a stub on the target", -1, 1, {},
     {{3, 1}, {3, 1}}, {{3, 1}, {3, 1.5}}, true},
    {"a dangling source makes a transition start at its first point", 9, 1, {3, 4},
     {{3, 4}, {3, 1}}, {{3, 4}, {3, 1.5}}, false},
    {"a transition without target ends at its last point", 0, -1, {1, 4},
     {{1, 1}, {1, 4}}, {{1, 1.5}, {1, 4}}, false},
    {"a dangling target makes the last point the end", 0, 12, {3, 1},
     {{1, 1}, {3, 1}}, {{1.5, 1}, {3, 1}}, false},
    {"a source alone is a single vertex, never cut", 2, -1, {}, {{5, 4}}, {{5, 4}}, false},
};

// gtest prints a parameter with this, so a failing row shows its name.
void PrintTo(const path_case &c, std::ostream *os) { *os << c.name; }

class TransitionPath : public ::testing::TestWithParam<path_case> {};

void expect_vertices(const std::vector<znt_vertex> &got, const std::vector<znt_vertex> &want,
                     double scale) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x * scale, 1e-9) << "vertex " << i;
    EXPECT_NEAR(got[i].y, want[i].y * scale, 1e-9) << "vertex " << i;
  }
}

TEST_P(TransitionPath, VerticesEndsAndCutsInEveryScale) {
  const path_case &c = GetParam();
  const std::vector<znt_tpen_etat> s = stars();
  const znt_tpen_transition t(c.source, c.target, 1, c.points, 0, 0);
  // Cut lengths grow with the scale too: every expected vertex is multiplied by it, radii
  // included.
  for (double scale : {1.0, 20.0, 30.0}) {
    SCOPED_TRACE(scale);
    const znt_transition_path raw = transition_path(t, s.data(), 3, scale);
    expect_vertices(raw.vertices, c.uncut, scale);
    EXPECT_EQ(raw.starts_at_target, c.starts_at_target);
    expect_vertices(transition_polyline(t, s.data(), 3, scale).vertices, c.cut, scale);
  }
  // Ends take no scale; an ident outside 0..2 finds no star, which covers the -1, the other
  // negative and the too large rows.
  const znt_transition_ends e = transition_ends(t, s.data(), 3);
  // Compares addresses: the ends must point into the table passed in.
  EXPECT_EQ(e.source, c.source >= 0 && c.source < 3 ? &s[c.source] : nullptr);
  EXPECT_EQ(e.target, c.target >= 0 && c.target < 3 ? &s[c.target] : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TransitionPath, ::testing::ValuesIn(cases));

// A null table with count 0: both ends come back null and only the control point (2, 2) is left,
// uncut.
TEST(TransitionPath, NoStarTableMeansNoStars) {
  const znt_tpen_transition t(0, 1, 1, {2, 2}, 0, 0);
  const znt_transition_path p = transition_polyline(t, nullptr, 0, 1);
  EXPECT_EQ(p.ends.source, nullptr);
  EXPECT_EQ(p.ends.target, nullptr);
  expect_vertices(p.vertices, {{2, 2}}, 1);
}

TEST(TransitionPath, CutRadiiAreTheCallersAndTheEndCutFollowsTheStartCut) {
  const std::vector<znt_tpen_etat> s = stars();
  znt_transition_path p = transition_path(znt_tpen_transition(0, 2, 1, {}, 0, 0), s.data(), 3, 10);
  // Radii 3 at the start and 1 at the end replace the star's own 10: from (10, 10) the unit
  // direction (0.8, 0.6) gives (12.4, 11.8) and (49.2, 39.4).
  cut_path_ends(p, 3, 1);
  // From (10, 10) towards (50, 40): a 3-4-5 direction.
  expect_vertices(p.vertices, {{1.24, 1.18}, {4.92, 3.94}}, 10);
  EXPECT_EQ(star_radius(s[2], 10), 10);
}

TEST(LabelBox, StandsWhereTheViewDrawsTheLabel) {
  // 17 characters at 3.4 per unit give width 5; the box spans y + 0.25 to y + 0.75.
  const znt_box b = label_box_at(2, 3, 17);
  EXPECT_EQ(b.x0, 2);
  EXPECT_EQ(b.y0, 3.25);
  // 17 / 3.4 is not exact in binary, hence the tolerant comparison.
  EXPECT_DOUBLE_EQ(b.x1, 7);
  EXPECT_EQ(b.y1, 3.75);
}

TEST(LabelBox, CountsCharactersNotBytes) {
  znt_tpen_transition t(0, 1, 1, {}, 1, 2);
  // Three characters, some wider than one byte in UTF-8: the width must be 3 / 3.4; the label's y
  // of 2 comes from the transition's last argument.
  const znt_box b = transition_label_box(t, "\xc3\xa9t\xc3\xa9");  // "été"
  EXPECT_DOUBLE_EQ(b.x1 - b.x0, 3 / 3.4);
  EXPECT_EQ(b.y0, 2.25);
}

}  // namespace
