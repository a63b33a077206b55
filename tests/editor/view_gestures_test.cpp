// Mouse gestures on the chart view: what a press, drags and a release do to
// the chart in each mode. Drawing goes to a recorder; messages to a list.
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cmath>

#include "editor/formspp.h"
#include "editor/visu.h"

namespace {

// Swallows every drawing call the view's vision hands to it, so these tests never paint and check
// only the chart data.
struct null_recorder : ofl_recorder {
  void record(const ofl_call &) override {}
};

// Control points come back as one flat list of x, y pairs in sheet units; for example, two points
// read {4, 2.1, 6, 2.1}.
std::vector<double> points_of(const znt_tpen_transition &t) { return t.liste_positions(); }

// A chart of the given kind named "m", on a sheet at window position (10, 60)
// at scale 30: the sheet point (u, v) is the window pixel (10 + 30u, 60 + 30v).
class ViewGestures : public ::testing::Test {
 protected:
  // Dialog messages are caught into the list instead of opening a window, so a test can compare
  // their exact texts; TearDown puts the normal hooks back, so no later test pushes into a
  // destroyed fixture's list.
  void SetUp() override {
    fl_dialog_hooks().message = [this](const String &text) { messages.push_back(text); };
  }
  void TearDown() override { fl_reset_dialog_hooks(); }

  // The kind and module name are set before the sheet is added. Scale 30 and the position (10, 60)
  // are what px and py assume. Insert mode is the mode in which clicks create stars and
  // transitions.
  void chart(int kind) {
    view.def_modele(kind);
    view.def_nom_module("m");
    view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
    view.change_scale(30);
    view.change_mode(visusynccharts::mode_insert);
    view.ma_vision().set_recorder(&recorder);
  }
  // Truncates to a whole pixel: px(3) is 100 and px(1.8) is 10 + 54 = 64.
  static int px(double u) { return static_cast<int>(10 + 30 * u); }
  static int py(double v) { return static_cast<int>(60 + 30 * v); }
  // A star of type 1 with no run instance (-1). It is appended, so its index is the last one.
  int star(double x, double y, const String &name = "A") {
    view.add_fin_etat(znt_tpen_etat(1, name, x, y, znt_run_instance(-1, "")));
    return view.nbr_etats() - 1;
  }
  // A source of -1 makes an initial transition. The points are a flat x, y list, and (ax, ay) is
  // where its condition label sits.
  int transition(int src, int dst, int kind, std::vector<double> points, double ax, double ay) {
    view.add_fin_transition(znt_tpen_transition(src, dst, kind, points, ax, ay));
    return view.nbr_transitions() - 1;
  }
  // The pointer moves to the press point, presses, drags to the release point
  // (when it differs) and releases there.
  void gesture(int x1, int y1, int x2, int y2) {
    view.motion(x1, y1);
    view.push(x1, y1);
    // A drag is sent only when the pointer actually moves, so click() sends press and release
    // alone. The last two arguments are the pixel offset from the press.
    if (x2 != x1 || y2 != y1) view.drag(x2, y2, x2 - x1, y2 - y1);
    view.release(x2, y2);
  }
  void click(int x, int y) { gesture(x, y, x, y); }
  const znt_tpen_transition &tr(int i) { return view.ma_table_transitions()[i]; }
  const znt_tpen_etat &st(int i) { return view.ma_table_etats()[i]; }

  // Large enough to hold the 950 by 500 sheet placed at (10, 60).
  Fl_Window window{1000, 600};
  null_recorder recorder;
  visusynccharts view;
  std::vector<String> messages;
};

// Kinds 0 and 2 name new stars "state", and kind 3 names them "star". The numbering restarts for
// each fresh view.
TEST_F(ViewGestures, ClickOnEmptySheetAddsANumberedStarAtTheSnappedPosition) {
  const struct {
    int kind;
    const char *first, *second;
  } cases[] = {{0, "state0", "state1"}, {2, "state0", "state1"}, {3, "star0", "star1"}};
  for (const auto &c : cases) {
    visusynccharts v;
    v.def_modele(c.kind);
    v.def_nom_module("m");
    v.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
    // No change_mode here: the view's starting mode already inserts on a click.
    v.ma_vision().set_recorder(&recorder);
    // 44 pixels right of and 14 below the sheet's corner: unit (1, 0).
    v.motion(54, 74);
    v.push(54, 74);
    v.release(54, 74);
    ASSERT_EQ(v.nbr_etats(), 1);
    EXPECT_EQ(v.ma_table_etats()[0].mon_nom(), c.first);
    EXPECT_DOUBLE_EQ(v.ma_table_etats()[0].ma_posx(), 1);
    EXPECT_DOUBLE_EQ(v.ma_table_etats()[0].ma_posy(), 0);
    EXPECT_EQ(v.ma_table_etats()[0].mon_type(), 1);
    EXPECT_EQ(v.ma_table_etats()[0].mon_ident_run(), -1);
    // 16 pixels right of unit 3 rounds up to 4.
    v.motion(px(3) + 16, py(2));
    v.push(px(3) + 16, py(2));
    v.release(px(3) + 16, py(2));
    ASSERT_EQ(v.nbr_etats(), 2);
    EXPECT_EQ(v.ma_table_etats()[1].mon_nom(), c.second);
    EXPECT_DOUBLE_EQ(v.ma_table_etats()[1].ma_posx(), 4);
    EXPECT_DOUBLE_EQ(v.ma_table_etats()[1].ma_posy(), 2);
    // The counter counts the stars created so far, one per click.
    EXPECT_EQ(v.star_counter(), 2u);
    // Removes this view's sheet from the shared window before the next case adds its own.
    v.fl_sup_visusynccharts();
  }
}

// The document's two stars are named "a" and "b", yet the new one is "state2". Numbering starts
// from how many stars are loaded, not from their names.
TEST_F(ViewGestures, StarCounterContinuesFromTheLoadedStarCount) {
  znt_tpen_fichier doc("m", 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  doc.parse_etats({znt_tpen_etat(1, "a", 1, 1, znt_run_instance(-1, "")),
                   znt_tpen_etat(1, "b", 3, 1, znt_run_instance(-1, ""))});
  visusynccharts v(doc);
  v.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
  v.ma_vision().set_recorder(&recorder);
  v.motion(px(6), py(6));
  v.push(px(6), py(6));
  v.release(px(6), py(6));
  ASSERT_EQ(v.nbr_etats(), 3);
  EXPECT_EQ(v.ma_table_etats()[2].mon_nom(), "state2");
}

TEST_F(ViewGestures, PressAndReleaseOnAStarAddsALaidOutStrongSelfLoop) {
  chart(3);
  star(4, 3);
  click(px(4), py(3));
  ASSERT_EQ(view.nbr_transitions(), 1);
  EXPECT_EQ(tr(0).mon_ident_etat_amont(), 0);
  EXPECT_EQ(tr(0).mon_ident_etat_aval(), 0);
  EXPECT_EQ(tr(0).mon_type_trans(), 1);
  // One loop: at +-T/8 around the star, its label 1.2 diameters right.
  const double T = 6.283;
  std::vector<double> expected = {4 + std::cos(T / 8), 3 + std::sin(T / 8), 4 + std::cos(-T / 8),
                                  3 + std::sin(-T / 8)};
  ASSERT_EQ(points_of(tr(0)).size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(points_of(tr(0))[i], expected[i], 1e-9);
  EXPECT_DOUBLE_EQ(tr(0).posx_receptivite(), 5.2);
  EXPECT_DOUBLE_EQ(tr(0).posy_receptivite(), 3);
  // After the release, the press kind is back to 0.
  EXPECT_EQ(view.press_kind(), 0);
}

TEST_F(ViewGestures, DragFromStarToStarAddsAStrongTransition) {
  chart(0);
  star(2, 2, "A");
  star(6, 4, "B");
  gesture(px(2), py(2), px(6), py(4));
  ASSERT_EQ(view.nbr_transitions(), 1);
  EXPECT_EQ(tr(0).mon_ident_etat_amont(), 0);
  EXPECT_EQ(tr(0).mon_ident_etat_aval(), 1);
  EXPECT_EQ(tr(0).mon_type_trans(), 1);
  EXPECT_TRUE(points_of(tr(0)).empty());
  // The label is the midpoint of the two stars plus half a unit each way: (2, 2) and (6, 4) give
  // (4, 3), so the label is at (4.5, 3.5).
  EXPECT_DOUBLE_EQ(tr(0).posx_receptivite(), 4.5);
  EXPECT_DOUBLE_EQ(tr(0).posy_receptivite(), 3.5);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(view.press_kind(), 0);
}

// Stars A (2, 2) and B (6, 2) joined by a transition drawn along y = 120
// pixels; star C at (4, 6).
class ForbiddenConnections : public ViewGestures {
 protected:
  // The A to B transition has no control points, so it runs straight along v = 2. Its label sits
  // at (4, 0), away from the pixels the tests press.
  void SetUp() override {
    ViewGestures::SetUp();
    chart(3);
    star(2, 2, "A");
    star(6, 2, "B");
    star(4, 6, "C");
    transition(0, 1, 1, {}, 4, 0);
  }
};

// The press is on star C and the release is on the A to B line at pixel (100, 120). The refusal
// shows one message, adds nothing, and still clears the press kind.
TEST_F(ForbiddenConnections, StarToTransitionIsRefused) {
  gesture(px(4), py(6), px(4), py(2));
  EXPECT_EQ(messages, std::vector<String>{"TRANSITION to STAR\nFORBIDDEN\n"});
  EXPECT_EQ(view.nbr_transitions(), 1);
  EXPECT_EQ(view.press_kind(), 0);
}

TEST_F(ForbiddenConnections, TransitionToStarIsRefused) {
  gesture(px(4), py(2), px(4), py(6));
  EXPECT_EQ(messages, std::vector<String>{"STAR to TRANSITION\nFORBIDDEN\n"});
  EXPECT_EQ(view.nbr_transitions(), 1);
  EXPECT_EQ(view.press_kind(), 0);
}

TEST_F(ForbiddenConnections, EmptySheetToTransitionOrTransitionToEmptyDoNothing) {
  // Neither gesture may count as a change, so the modification signature has to stay as it was.
  int signature = view.modif_signature();
  gesture(px(8), py(8), px(4), py(2));
  EXPECT_EQ(view.press_kind(), 0);
  gesture(px(4), py(2), px(8), py(8));
  // A press on a transition that is released on empty sheet leaves the press kind at 2. A press on
  // empty sheet leaves it at 0.
  EXPECT_EQ(view.press_kind(), 2);
  EXPECT_EQ(view.nbr_etats(), 3);
  EXPECT_EQ(view.nbr_transitions(), 1);
  EXPECT_EQ(view.modif_signature(), signature);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ViewGestures, DragFromEmptySheetToAStarAddsAnInitialTransition) {
  chart(3);
  star(4, 3);
  // The press is 6 pixels below unit 3, so v is 3 + 6/30 = 3.2. It is stored unsnapped as the
  // transition's only point. The label is the midpoint of (1, 3.2) and the star (4, 3), which is
  // (2.5, 3.1), plus 0.5 each way: (3, 3.6).
  gesture(px(1), py(3) + 6, px(4), py(3));
  ASSERT_EQ(view.nbr_transitions(), 1);
  EXPECT_EQ(tr(0).mon_ident_etat_amont(), -1);
  EXPECT_EQ(tr(0).mon_ident_etat_aval(), 0);
  EXPECT_EQ(tr(0).mon_type_trans(), 1);
  // The press point in units, not snapped.
  EXPECT_EQ(points_of(tr(0)), (std::vector<double>{1, 3.2}));
  EXPECT_DOUBLE_EQ(tr(0).posx_receptivite(), 3);
  EXPECT_DOUBLE_EQ(tr(0).posy_receptivite(), 3.6);
}

TEST_F(ViewGestures, DragFromAStarToEmptySheetAddsAnExitTransitionInOrvaneOnly) {
  // Only kind 2 keeps a transition released on empty sheet. Every other kind drops the gesture and
  // adds nothing.
  for (int kind : {0, 1, 2, 3}) {
    visusynccharts v;
    v.def_modele(kind);
    v.def_nom_module("m");
    v.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
    v.ma_vision().set_recorder(&recorder);
    v.add_fin_etat(znt_tpen_etat(1, "A", 4, 3, znt_run_instance(-1, "")));
    v.motion(px(4), py(3));
    v.push(px(4), py(3));
    v.drag(px(8), py(4), 0, 0);
    v.release(px(8), py(4));
    EXPECT_EQ(v.press_kind(), 0);
    EXPECT_EQ(v.nbr_etats(), 1);
    if (kind != 2) {
      EXPECT_EQ(v.nbr_transitions(), 0) << "kind " << kind;
    } else {
      ASSERT_EQ(v.nbr_transitions(), 1);
      const znt_tpen_transition &t = v.ma_table_transitions()[0];
      EXPECT_EQ(t.mon_ident_etat_amont(), 0);
      EXPECT_EQ(t.mon_ident_etat_aval(), -1);
      EXPECT_EQ(t.mon_type_trans(), 0);
      // The point is the release (8, 4) less half a unit. The label is the midpoint of (4, 3) and
      // (8, 4), which is (6, 3.5), plus half a unit: (6.5, 4).
      EXPECT_EQ(t.liste_positions(), (std::vector<double>{7.5, 3.5}));
      EXPECT_DOUBLE_EQ(t.posx_receptivite(), 6.5);
      EXPECT_DOUBLE_EQ(t.posy_receptivite(), 4);
    }
    v.fl_sup_visusynccharts();
  }
}

TEST_F(ViewGestures, ClicksOnATransitionAddUpToTwoControlPoints) {
  chart(0);
  star(2, 2, "A");
  star(8, 2, "B");
  transition(0, 1, 1, {}, 5, 0);
  int signature = view.modif_signature();
  // The press is 3 pixels below the line, giving v = 2 + 3/30 = 2.1, unsnapped. A click on a
  // transition counts as a change, as the new signature shows.
  click(px(4), py(2) + 3);
  EXPECT_EQ(view.press_kind(), 2);
  EXPECT_NE(view.modif_signature(), signature);
  ASSERT_EQ(points_of(tr(0)).size(), 2u);
  EXPECT_DOUBLE_EQ(points_of(tr(0))[0], 4);
  EXPECT_DOUBLE_EQ(points_of(tr(0))[1], 2.1);
  click(px(6), py(2) + 3);
  EXPECT_EQ(points_of(tr(0)), (std::vector<double>{4, 2.1, 6, 2.1}));
  // A third click finds two points already there and adds none.
  click(px(5), py(2) + 3);
  EXPECT_EQ(points_of(tr(0)).size(), 4u);
  EXPECT_EQ(view.nbr_etats(), 2);
}

TEST_F(ViewGestures, ReleaseOnAConditionLabelDoesNothing) {
  chart(0);
  star(2, 2, "A");
  // px(6) is 190 and py(6) is 240, so the click at (195, 245) falls inside the label box.
  transition(-1, 0, 1, {2, 5}, 6, 6);  // label box from (190, 240)
  click(195, 245);
  EXPECT_EQ(view.nbr_etats(), 1);
  EXPECT_EQ(view.nbr_transitions(), 1);
}

// The first motion, at (69, 119), is both in transition 0's label box and next to star A, and the
// star is reported. The second, at (130, 92), is both in a label box and on a segment, and the
// transition is reported. Where hits overlap, the later kind in the order labels, stars,
// transitions wins.
TEST_F(ViewGestures, MotionHighlightsTheLastHitOfLabelsStarsTransitions) {
  chart(0);
  star(2, 2, "A");
  star(6, 2, "B");
  transition(0, 1, 1, {}, 1.8, 1.8);      // label box over A's square
  transition(0, 1, 1, {4, 1}, 3.8, 0.8);  // label box on transition 1's first segment
  view.motion(px(1.8) + 5, py(1.8) + 5);
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_star);
  EXPECT_EQ(view.highlight_index(), 0);
  view.motion(px(4), py(1) + 2);
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_transition);
  EXPECT_EQ(view.highlight_index(), 1);
  view.motion(px(3.8) + 30, py(0.8) + 2);
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_label);
  EXPECT_EQ(view.highlight_index(), 1);
  view.motion(px(9), py(9));
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_none);
}

// With no kind set, motion highlights nothing. The press and release add no star and show the kind
// message once.
TEST_F(ViewGestures, ChartWithoutKindIgnoresTheMouse) {
  view.def_nom_module("m");
  view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
  view.ma_vision().set_recorder(&recorder);
  star(2, 2, "A");
  view.motion(px(2), py(2));
  EXPECT_EQ(view.highlight_kind(), 0);
  view.push(px(5), py(5));
  view.release(px(5), py(5));
  EXPECT_EQ(view.nbr_etats(), 1);
  EXPECT_EQ(messages, std::vector<String>{"\nCREATE, CHANGE MODEL OR LOAD AN AUTOMATON FIRST!\n"});
}

// Even in a chart with a kind, an empty module name stops a press with only this message.
TEST_F(ViewGestures, PressOnAChartWithoutModuleNameOnlyShowsTheMessage) {
  chart(0);
  view.def_nom_module("");
  view.motion(px(5), py(5));
  view.push(px(5), py(5));
  EXPECT_EQ(messages, std::vector<String>{"\nNAME THE AUTOMATON MODULE FIRST!\n"});
}

// Star A at (2, 2) with a self-loop (transition 0), an initial transition
// (1) and a transition to B at (8, 2) through (5, 4) (2).
class MovingAStar : public ViewGestures {
 protected:
  // The star has to be highlighted before the press, or a move-mode press would not pick up star
  // A.
  void SetUp() override {
    ViewGestures::SetUp();
    chart(1);
    star(2, 2, "A");
    star(8, 2, "B");
    transition(0, 0, 1, {3, 3, 3, 1}, 3, 2);
    transition(-1, 0, 1, {0, 2}, 1, 1);
    transition(0, 1, 1, {5, 4}, 5, 5);
    view.change_mode(visusynccharts::mode_move);
    view.motion(px(2), py(2));
    ASSERT_EQ(view.highlight_kind(), visusynccharts::hl_star);
    view.push(px(2), py(2));
  }
};

// Its loop and initial transition move whole; the transition to B, whose
// other end stays, takes its label half the way and its point by its share.
TEST_F(MovingAStar, SnapsToWholeUnitsAndTakesItsTransitionsAlong) {
  // The release pixel (144, 135) gives u = 134/30 ≈ 4.47, which becomes 4, and v = 75/30 = 2.5,
  // which becomes 3. The star moves by (+2, +1). The transition to B has its point at x 5, halfway
  // between A at x 2 and B at x 8, so that point moves by half of (+2, +1): (6, 4.5). Its label
  // also moves half the way.
  view.drag(px(4) + 14, py(3) - 15, 0, 0);
  view.release(px(4) + 14, py(3) - 15);
  EXPECT_DOUBLE_EQ(st(0).ma_posx(), 4);
  EXPECT_DOUBLE_EQ(st(0).ma_posy(), 3);
  EXPECT_EQ(points_of(tr(0)), (std::vector<double>{5, 4, 5, 2}));
  EXPECT_DOUBLE_EQ(tr(0).posx_receptivite(), 5);
  EXPECT_DOUBLE_EQ(tr(0).posy_receptivite(), 3);
  EXPECT_EQ(points_of(tr(1)), (std::vector<double>{2, 3}));
  EXPECT_EQ(points_of(tr(2)), (std::vector<double>{6, 4.5}));
  EXPECT_DOUBLE_EQ(tr(2).posx_receptivite(), 6);
  EXPECT_DOUBLE_EQ(tr(2).posy_receptivite(), 5.5);
  EXPECT_DOUBLE_EQ(st(1).ma_posx(), 8);
}

TEST_F(MovingAStar, WithinTheSameUnitChangesNothing) {
  int signature = view.modif_signature();
  // (84, 105) gives u ≈ 2.47 and v = 1.5, which both round back to (2, 2), so nothing changes.
  view.drag(px(2) + 14, py(2) - 15, 0, 0);
  EXPECT_DOUBLE_EQ(st(0).ma_posx(), 2);
  EXPECT_DOUBLE_EQ(st(0).ma_posy(), 2);
  EXPECT_EQ(view.modif_signature(), signature);
  EXPECT_EQ(points_of(tr(0)), (std::vector<double>{3, 3, 3, 1}));
}

TEST_F(ViewGestures, DraggingATransitionMovesItsNearestControlPoint) {
  chart(0);
  star(1, 1, "A");
  star(7, 1, "B");
  transition(0, 1, 1, {3, 3, 5, 3}, 4, 5);
  transition(0, 1, 1, {}, 4, 0);
  view.change_mode(visusynccharts::mode_move);
  view.motion(px(4), py(3));  // on the middle segment
  ASSERT_EQ(view.highlight_kind(), visusynccharts::hl_transition);
  ASSERT_EQ(view.highlight_index(), 0);
  view.push(px(4), py(3));
  // Of the points (3, 3) and (5, 3), the one nearer the drag pointer (6, 4) is (5, 3), and it
  // jumps to the pointer.
  view.drag(px(6), py(4), 0, 0);
  EXPECT_EQ(points_of(tr(0)), (std::vector<double>{3, 3, 6, 4}));
  // Equally far from both points: the first one moves.
  view.drag(px(4.5), py(3.5), 0, 0);
  EXPECT_EQ(points_of(tr(0)), (std::vector<double>{4.5, 3.5, 6, 4}));
  view.release(px(4.5), py(3.5));

  // Without control points, nothing moves.
  view.motion(px(4), py(1));
  ASSERT_EQ(view.highlight_kind(), visusynccharts::hl_transition);
  ASSERT_EQ(view.highlight_index(), 1);
  view.push(px(4), py(1));
  view.drag(px(4), py(2), 0, 0);
  EXPECT_TRUE(points_of(tr(1)).empty());
}

TEST_F(ViewGestures, DraggingALabelPutsItsCornerHalfAUnitUpLeftOfThePointer) {
  chart(0);
  star(1, 1, "A");
  transition(0, 0, 1, {2, 2, 2, 0}, 4, 3);
  view.change_mode(visusynccharts::mode_move);
  view.motion(px(4) + 10, py(3) + 10);
  ASSERT_EQ(view.highlight_kind(), visusynccharts::hl_label);
  view.push(px(4) + 10, py(3) + 10);
  // The pointer (6, 5) minus half a unit puts the label at (5.5, 4.5). The loop's points stay
  // where they were.
  view.drag(px(6), py(5), 0, 0);
  EXPECT_DOUBLE_EQ(tr(0).posx_receptivite(), 5.5);
  EXPECT_DOUBLE_EQ(tr(0).posy_receptivite(), 4.5);
  EXPECT_EQ(points_of(tr(0)), (std::vector<double>{2, 2, 2, 0}));
}

TEST_F(ViewGestures, DeleteRemovesTheHighlightedStarOrTransitionButNotALabel) {
  chart(0);
  star(2, 2, "A");
  star(6, 2, "B");
  star(4, 6, "C");
  transition(0, 1, 1, {}, 4, 0);
  transition(1, 2, 1, {}, 8, 8);
  transition(2, 0, 1, {}, 1, 5);
  view.change_mode(visusynccharts::mode_delete);

  // A click on a label deletes nothing, yet the highlight is still cleared.
  click(px(8) + 5, py(8) + 5);  // label of transition 1
  EXPECT_EQ(view.nbr_transitions(), 3);
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_none);

  click(px(4), py(2));  // transition 0
  EXPECT_EQ(view.nbr_transitions(), 2);
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_none);

  // Deleting C also removes the two transitions that touch it. B stays at index 1, because only C,
  // the last star, is gone.
  click(px(4), py(6));  // star C with both remaining transitions
  EXPECT_EQ(view.nbr_etats(), 2);
  EXPECT_EQ(view.nbr_transitions(), 0);
  EXPECT_EQ(st(1).mon_nom(), "B");
}

TEST_F(ViewGestures, EditModeReleaseAndEmptyPressChangeNothing) {
  chart(0);
  star(2, 2, "A");
  view.change_mode(visusynccharts::mode_edit);
  int signature = view.modif_signature();
  // In edit mode, an empty click neither adds a star nor changes the signature.
  click(px(6), py(6));
  EXPECT_EQ(view.nbr_etats(), 1);
  EXPECT_EQ(view.modif_signature(), signature);
}

TEST(SheetWidget, WithoutAViewReportsAndIgnoresEvents) {
  // A sheet linked to no editor writes this exact line to stderr and passes the push on with 0.
  OFL_feuille sheet(10, 60, 100, 100);
  testing::internal::CaptureStderr();
  EXPECT_EQ(sheet.handle(FL_PUSH), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR in OFL_circuit::handle(): no editor linked !\n");
}

TEST_F(ViewGestures, SheetWidgetTakesPushesAndLeavesOtherEvents) {
  chart(0);
  OFL_feuille *sheet = view.ma_feuille();
  ASSERT_NE(sheet, nullptr);
  // Of the events tried, only a push is taken (1). Enter, drag, release and keyboard all return 0.
  EXPECT_EQ(sheet->handle(FL_PUSH), 1);
  EXPECT_EQ(sheet->handle(FL_ENTER), 0);
  EXPECT_EQ(sheet->handle(FL_DRAG), 0);
  EXPECT_EQ(sheet->handle(FL_RELEASE), 0);
  EXPECT_EQ(sheet->handle(FL_KEYBOARD), 0);
}

}  // namespace
