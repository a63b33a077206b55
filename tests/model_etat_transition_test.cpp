// Stars and transitions: fields, names, kinds, geometry and the cut of a
// segment at a star's circle.
#include <gtest/gtest.h>

#include <cmath>

#include "model/znt_norm.h"

namespace {

// The arguments, as the checks read them back, are type 1, an empty label, position (3, 4), a run
// with ident -1 and action ids {2, 0}. The diameter starts at 1.0, and an empty label makes un_nom
// fall back to the 16-character internal name.
TEST(Etat, ConstructedStarHasDefaultsAndAGeneratedInternalName) {
  const znt_tpen_etat s(1, "", 3, 4, znt_run_instance(-1, ""), {2, 0});
  EXPECT_EQ(s.mon_diametre(), 1.0);
  EXPECT_EQ(s.ma_posx(), 3);
  EXPECT_EQ(s.ma_posy(), 4);
  EXPECT_EQ(s.mes_actions(), (list_int{2, 0}));
  EXPECT_EQ(s.mon_ident_run(), -1);
  EXPECT_TRUE(s.mes_transitions_pre().empty());
  EXPECT_TRUE(s.mes_transitions_post().empty());
  ASSERT_EQ(s.mon_nom_interne().size(), 16u);
  EXPECT_EQ(s.un_nom(), s.mon_nom_interne());

  // A copy keeps its source's internal name, while each new construction, even a default one,
  // draws a different name.
  const znt_tpen_etat copy = s;
  EXPECT_EQ(copy.mon_nom_interne(), s.mon_nom_interne());
  EXPECT_NE(znt_tpen_etat().mon_nom_interne(), s.mon_nom_interne());
}

TEST(Etat, UnNomPrefersTheLabel) {
  znt_tpen_etat s(1, "idle", 0, 0, znt_run_instance());
  EXPECT_EQ(s.un_nom(), "idle");
  // Clearing the label with an empty string brings un_nom back to the internal name.
  s.replace_nom("");
  EXPECT_EQ(s.un_nom(), s.mon_nom_interne());
}

// convert_type maps type 1 to "NS", 2 to "FS" and 0 to "UNDEFS". final() sets type 2 and normal()
// sets type 1.
TEST(Etat, ConvertType) {
  znt_tpen_etat s;
  EXPECT_EQ(s.convert_type(), "NS");
  s.final();
  EXPECT_EQ(s.mon_type(), 2);
  EXPECT_EQ(s.convert_type(), "FS");
  s.change_type(0);
  EXPECT_EQ(s.convert_type(), "UNDEFS");
  s.normal();
  EXPECT_EQ(s.mon_type(), 1);
}

// While the run ident is -1 the signal comes back unchanged. Once the ident is 0, the renaming a\x
// maps x to a, and a replaced renaming string is used by the very next lookup.
TEST(Etat, RenamingGoesThroughTheRunOnlyWhenThereIsOne) {
  znt_tpen_etat s(1, "A", 0, 0, znt_run_instance(-1, "a\\x"));
  EXPECT_EQ(s.renaming_signal_run_instance("x"), "x");
  s.change_ident_run(0);
  EXPECT_EQ(s.renaming_signal_run_instance("x"), "a");
  s.change_renomages_param_run("b\\x");
  EXPECT_EQ(s.mes_renomages_param_run(), "b\\x");
  EXPECT_EQ(s.renaming_signal_run_instance("x"), "b");
}

// Each occurrence of action 3 is replaced in place, not only the first, so {3, 1, 3, 2} becomes
// {0, 1, 0, 2}.
TEST(ReplaceAction, ReplacesEveryOccurrenceAndKeepsTheOrder) {
  znt_tpen_etat s(1, "A", 0, 0, znt_run_instance(), {3, 1, 3, 2});
  s.replace_action(3, 0);
  EXPECT_EQ(s.mes_actions(), (list_int{0, 1, 0, 2}));

  // The arguments are source 0, target 1, kind 1, no points, receptivity at (0, 0), priority 0,
  // condition "a" and the action ids.
  znt_tpen_transition t(0, 1, 1, {}, 0, 0, 0, "a", {3, 1, 3, 2});
  t.replace_action(3, 0);
  EXPECT_EQ(t.mes_actions(), (list_int{0, 1, 0, 2}));
}

TEST(Transition, Defaults) {
  const znt_tpen_transition d;
  EXPECT_EQ(d.mon_type_trans(), 1);
  EXPECT_EQ(d.ma_priorite(), 0);
  EXPECT_EQ(d.ma_receptivite(), "???");
  EXPECT_EQ(d.mon_ident_etat_amont(), -1);
  EXPECT_EQ(d.mon_ident_etat_aval(), -1);
  EXPECT_TRUE(d.liste_positions().empty());

  const znt_tpen_transition editor(0, 1, 3, {1, 2}, 5, 6);
  EXPECT_EQ(editor.ma_priorite(), 0);
  EXPECT_EQ(editor.ma_receptivite(), "");
  EXPECT_TRUE(editor.mes_actions().empty());
  EXPECT_EQ(editor.posx_receptivite(), 5);
  EXPECT_EQ(editor.posy_receptivite(), 6);
}

// A transition is initial only when its source is -1 and its kind is not 2. Kinds 0, 1 and 3
// without a source are initial, while kind 2 and any transition with a source are not.
TEST(Transition, InitialWhenNoSourceAndNotSuspension) {
  const struct {
    int source, kind;
    bool initial;
  } cases[] = {{-1, 0, true}, {-1, 1, true}, {-1, 3, true}, {-1, 2, false}, {0, 1, false}};
  for (const auto &c : cases)
    EXPECT_EQ(znt_tpen_transition(c.source, 0, c.kind, {}, 0, 0).est_initiale(), c.initial)
        << "source " << c.source << " kind " << c.kind;
}

// Each point is an x, y pair. The third add_point is dropped, so the list holds at most two points
// (four numbers).
TEST(TransitionGeometry, AddPointStopsAtTwo) {
  znt_tpen_transition t(0, 1, 1, {}, 0, 0);
  t.add_point(1, 2);
  t.add_point(3, 4);
  t.add_point(5, 6);
  EXPECT_EQ(t.liste_positions(), (std::vector<double>{1, 2, 3, 4}));
}

// Points are indexed from 0, so index 1 is the second pair. Indexes 2 and -1 fall outside; they
// print a message to stderr and leave the list as it was.
TEST(TransitionGeometry, ModifCoordsPoint) {
  znt_tpen_transition t(0, 1, 1, {1, 2, 3, 4}, 0, 0);
  t.modif_coords_point(1, 7, 8);
  EXPECT_EQ(t.liste_positions(), (std::vector<double>{1, 2, 7, 8}));

  for (int bad : {2, -1}) {
    testing::internal::CaptureStderr();
    t.modif_coords_point(bad, 9, 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "probleme dans znt_tpen_transition:: modif_coords_point();\npoint " +
                  std::to_string(bad) + " non trouve ...\n");
  }
  EXPECT_EQ(t.liste_positions(), (std::vector<double>{1, 2, 7, 8}));
}

// Each point and the receptivity move by the same (10, -1): (1, 2) goes to (11, 1), and (5, 6)
// goes to (15, 5).
TEST(TransitionGeometry, TranslationMovesPointsAndLabel) {
  znt_tpen_transition t(0, 0, 1, {1, 2, 3, 4}, 5, 6);
  t.translation_points(10, -1);
  EXPECT_EQ(t.liste_positions(), (std::vector<double>{11, 1, 13, 3}));
  EXPECT_EQ(t.posx_receptivite(), 15);
  EXPECT_EQ(t.posy_receptivite(), 5);
}

// With no points, the x maximum is the label x plus the label length over 3.4, here 2 + 3/3.4 ≈
// 2.88. The y maximum is the label y plus 0.5, and the minima are the label position.
TEST(TransitionGeometry, ExtentsWithoutPointsComeFromTheLabel) {
  const znt_tpen_transition t(0, 1, 1, {}, 2, 3, 0, "abc", {});
  EXPECT_DOUBLE_EQ(t.posxmax(), 2 + 3 / 3.4);
  EXPECT_DOUBLE_EQ(t.posymax(), 3.5);
  EXPECT_DOUBLE_EQ(t.posxmin(), 2);
  EXPECT_DOUBLE_EQ(t.posymin(), 3);

  // Maxima start from 0: a label in negative coordinates gives 0.
  const znt_tpen_transition negative(0, 1, 1, {}, -5, -5, 0, "", {});
  EXPECT_EQ(negative.posxmax(), 0);
  EXPECT_EQ(negative.posymax(), 0);
}

// The label's x extent, 2 + 17/3.4 = 7, beats the points' 4. The point (1, 6) gives y max 6, above
// the label's 3.5, and the points give the minima 1 and -1.
TEST(TransitionGeometry, ExtentsTakePointsAndLabel) {
  const znt_tpen_transition t(0, 1, 1, {4, -1, 1, 6}, 2, 3, 0, "abcdefghijklmnopq", {});
  EXPECT_NEAR(t.posxmax(), 7, 1e-12);  // 2 + 17 / 3.4
  EXPECT_DOUBLE_EQ(t.posymax(), 6);
  EXPECT_DOUBLE_EQ(t.posxmin(), 1);
  EXPECT_DOUBLE_EQ(t.posymin(), -1);
}

struct CutCase {
  double x, y, r, px, py;
  double expected_px, expected_py;
};

class FrontieresCorrections : public testing::TestWithParam<CutCase> {};

// frontieres_corrections rewrites (px, py), the circle's centre, in place. For (10, 10) with r 1
// about (0, 0), it moves to (s, s), the point one radius along the segment toward (x, y).
TEST_P(FrontieresCorrections, MovesTheCentreOntoTheCircle) {
  const CutCase &c = GetParam();
  double px = c.px, py = c.py;
  frontieres_corrections(c.x, c.y, c.r, px, py);
  // The 1e-12 tolerance absorbs the rounding of the square root in the diagonal cases.
  EXPECT_NEAR(px, c.expected_px, 1e-12);
  EXPECT_NEAR(py, c.expected_py, 1e-12);
}

// s ≈ 0.7071 is each coordinate of a point at distance 1 along a 45° diagonal.
const double s = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(
    Cases, FrontieresCorrections,
    testing::Values(
        // near-vertical: snapped to the other end's x
        CutCase{0.01, 10, 1, 0, 0, 0.01, 1}, CutCase{0, -10, 1, 0, 0, 0, -1},
        // near-horizontal: snapped to the other end's y
        CutCase{10, 0.01, 1, 0, 0, 1, 0.01}, CutCase{-10, 0, 1, 0, 0, -1, 0},
        // diagonals on both sides
        CutCase{10, 10, 1, 0, 0, s, s}, CutCase{-10, -10, 1, 0, 0, -s, -s},
        CutCase{-10, 10, 1, 0, 0, -s, s}, CutCase{10, -10, 1, 0, 0, s, -s},
        // a zero radius moves nothing, even when the two points coincide
        CutCase{3, 3, 0, 3, 3, 3, 3}));

}  // namespace
