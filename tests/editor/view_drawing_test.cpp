// Geometry of the chart view's drawing, read from the primitive calls it makes
// (a recorder stands in for the screen), and the hit tests.
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/visu.h"

namespace {

// These colour indexes are FLTK's: FL_BACKGROUND_COLOR 49, FL_BLACK 56, FL_WHITE 255, FL_RED 88,
// FL_GREEN 63 and FL_YELLOW 95.
const int background = 49, black = 56, white = 255, red = 88, green = 63, yellow = 95;

// The recorder keeps every primitive call in the order the view makes it, so tests can check both
// geometry and drawing order.
struct call_log : ofl_recorder {
  std::vector<ofl_call> calls;
  void record(const ofl_call &c) override { calls.push_back(c); }
  // This returns the calls with the given op, keeping their relative order, so index 0 is the
  // first such call drawn.
  std::vector<ofl_call> of(const String &op) const {
    std::vector<ofl_call> r;
    for (const ofl_call &c : calls)
      if (c.op == op) r.push_back(c);
    return r;
  }
  // A call matches only on op, integer arguments and colour together; text, font, alignment and
  // angle are not compared.
  bool has(const String &op, std::vector<int> args, int colour) const {
    for (const ofl_call &c : calls)
      if (c.op == op && c.args == args && c.colour == colour) return true;
    return false;
  }
  std::vector<String> texts() const {
    std::vector<String> r;
    for (const ofl_call &c : of("text")) r.push_back(c.text);
    return r;
  }
};

// A view on a sheet at window position (10, 60), not shown: the recorder
// receives every primitive.
class ViewDrawing : public ::testing::Test {
 protected:
  // The view takes the sheet at window (10, 60), 950 by 500 pixels. The recorder is attached last,
  // so only calls made after placing reach the log.
  void place(int kind, int scale = 30) {
    view.def_modele(kind);
    view.def_nom_module("m");
    view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, scale);
    view.change_scale(scale);
    view.ma_vision().set_recorder(&log);
  }
  // New stars go at the end of the table, so the returned index is the last one.
  int star(double x, double y, const String &name = "A", int type = 1) {
    view.add_fin_etat(znt_tpen_etat(type, name, x, y, znt_run_instance(-1, "")));
    return view.nbr_etats() - 1;
  }
  int transition(int src, int dst, int kind, std::vector<double> points = {}, double ax = 0,
                 double ay = 0) {
    view.add_fin_transition(znt_tpen_transition(src, dst, kind, points, ax, ay));
    return view.nbr_transitions() - 1;
  }

  Fl_Window window{1000, 600};
  call_log log;
  visusynccharts view;
};

// Scales of 10 and below map to size 0, which draws no text at all (see
// NoTextAtScaleTenButEveryShape). Above that the size rises in steps at 11, 16, 21, 31 and 41.
TEST(ScaleToFontSize, FollowsTheSizeTable) {
  const struct {
    int scale, size;
  } cases[] = {{5, 0},   {8, 0},   {10, 0},  {11, 7},  {15, 7},  {16, 9},  {20, 9},
               {21, 12}, {25, 12}, {30, 12}, {31, 14}, {40, 14}, {41, 18}, {50, 18}};
  for (const auto &c : cases) EXPECT_EQ(scale2font_size(c.scale), c.size) << c.scale;
}

// The distance to the line must be below 5, and the point must also lie inside the segment's
// bounding box. For example, (18, 20) against 0,0–30,40 is |4·18 − 3·20| / 5 = 2.4 away, a hit.
// (2, 12) is |8 − 36| / 5 = 5.6 away, a miss.
TEST(PointOnSegment, HitsWithinToleranceAndInsideTheBoundingBox) {
  const struct {
    double px, py, x1, y1, x2, y2;
    int hit;
    const char *what;
  } cases[] = {
      {50, 4, 0, 0, 100, 0, 1, "4 pixels beside a horizontal segment"},
      {50, 5, 0, 0, 100, 0, 0, "5 pixels beside a horizontal segment (strict tolerance)"},
      {100, 0, 0, 0, 100, 0, 1, "end of a horizontal segment"},
      {103, 0, 0, 0, 100, 0, 0, "beyond the end of a horizontal segment"},
      {4, 50, 0, 0, 0, 100, 1, "4 pixels beside a vertical segment"},
      {0, 101, 0, 100, 0, 0, 0, "beyond a vertical segment given bottom-up"},
      {18, 20, 0, 0, 30, 40, 1, "2.4 pixels from a diagonal"},
      {32.4, 43.2, 0, 0, 30, 40, 0, "4 pixels beyond the end of a diagonal, on its line"},
      {18, 24, 30, 40, 0, 0, 1, "inside the box of a diagonal given backwards"},
      {2, 12, 0, 0, 30, 40, 0, "5.6 pixels from a diagonal"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(point_dans_segment(c.px, c.py, c.x1, c.y1, c.x2, c.y2, 5), c.hit) << c.what;
}

// Star (4, 3) at scale 30 is centred at window (10 + 120, 60 + 90) = (130, 150). Its diameter is
// 30, so the bounding box starts at (115, 135). The name is box-wide and sits above the disc, and
// its size 12 comes from the scale table at 30.
TEST_F(ViewDrawing, StarIsAWhiteDiscWithItsNameAbove) {
  place(0);
  view.add_fin_etat(znt_tpen_etat(1, "A", 4, 3, znt_run_instance(-1, "")));
  view.step_xforms_draw(0, white);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_TRUE(log.has("circbound", {115, 135, 30}, white));
  const ofl_call &name = log.calls[1];
  EXPECT_EQ(name.op, "text");
  EXPECT_EQ(name.args, (std::vector<int>{115, 112, 30, 30}));
  EXPECT_EQ(name.text, "A");
  EXPECT_EQ(name.colour, black);
  EXPECT_EQ(name.align, 0);
  EXPECT_EQ(name.size, 12);
  EXPECT_EQ(name.face, 8);
}

// The final star's second, black circle is 22 pixels wide, inside the 30-pixel disc.
TEST_F(ViewDrawing, FinalStarHasAnInnerCircle) {
  place(0);
  star(4, 3, "F", 2);
  view.step_xforms_draw(0, white);
  EXPECT_TRUE(log.has("circ", {118, 138, 22}, black));
}

// Run instance 0 refers to the first program declaration, so the second text drawn is its name
// "sub", in the same 30-pixel box as the disc.
TEST_F(ViewDrawing, RunModuleNameSitsInsideTheStar) {
  znt_tpen_fichier doc("m", 2, {}, {}, {}, {}, {}, {},
                       {znt_declaration_progs("/d", "sub.znt", "sub", {}, {}, {})}, {}, {}, {}, {});
  doc.parse_etats({znt_tpen_etat(1, "A", 4, 3, znt_run_instance(0, ""))});
  visusynccharts loaded(doc);
  loaded.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
  loaded.ma_vision().set_recorder(&log);
  loaded.step_xforms_draw(0, white);
  std::vector<ofl_call> texts = log.of("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "sub");
  EXPECT_EQ(texts[1].args, (std::vector<int>{115, 135, 30, 30}));
}

// Erasing fills a disc one sixteenth wider, 30 + 30/16 = 31 after truncation, in the background
// colour. The name is redrawn in that colour too.
TEST_F(ViewDrawing, ErasingAStarCoversASixteenthMore) {
  place(0);
  star(4, 3, "A");
  view.step_xforms_undraw(0);
  EXPECT_TRUE(log.has("circf", {115, 135, 31}, background));
  ASSERT_EQ(log.of("text").size(), 1u);
  EXPECT_EQ(log.of("text")[0].colour, background);
}

// Of the action indexes 0, 7 and 1, only 0 and 1 exist among the two actions, so index 7 draws
// nothing. The second text lands 15 pixels (half a unit at scale 30) below the first. Align 4 is
// FL_ALIGN_LEFT.
TEST_F(ViewDrawing, ActionsStackHalfAUnitApartAndSkipInvalidIndexes) {
  place(0);
  view.add_fin_action("x");
  view.add_fin_action("y");
  view.add_fin_etat(znt_tpen_etat(1, "A", 4, 3, znt_run_instance(-1, ""), {0, 7, 1}));
  view.actions_xforms_draw(0, white);
  std::vector<ofl_call> texts = log.of("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "x");
  EXPECT_EQ(texts[0].args, (std::vector<int>{152, 135, 75, 30}));
  EXPECT_EQ(texts[0].align, 4);
  EXPECT_EQ(texts[1].text, "y");
  EXPECT_EQ(texts[1].args, (std::vector<int>{152, 165, 75, 30}));
}

// Stars A at (2, 2) and B at (6, 2), scale 30: centres at window (70, 120)
// and (190, 120); the circles' radius is 15 pixels.
struct marker_case {
  // Each case pairs a transition kind with a model kind and names the one marker op and its colour
  // expected for that pair.
  int trans_kind, model_kind;
  const char *marker;  // op of the start or end marker, "" for none
  int colour;
};

// The fixture supplies the view and log, and the parameter supplies the kind pair.
class TransitionMarkers : public ViewDrawing, public ::testing::WithParamInterface<marker_case> {};

TEST_P(TransitionMarkers, AppearOnlyInTheirKinds) {
  const marker_case c = GetParam();
  place(c.model_kind);
  star(2, 2, "A");
  star(6, 2, "B");
  transition(0, 1, c.trans_kind, {}, 4, 1);
  log.calls.clear();
  // Lines, arrows and texts are filtered out below, so whatever ops remain can only be the kind's
  // marker.
  view.trans_xforms_draw(0, c.model_kind, black);
  std::vector<String> ops;
  for (const ofl_call &call : log.calls)
    if (call.op != "text" && call.op != "line" && call.op != "arrow_line") ops.push_back(call.op);
  if (*c.marker) {
    ASSERT_EQ(ops.size(), 1u) << "kind " << c.trans_kind << " in model " << c.model_kind;
    EXPECT_EQ(ops[0], c.marker);
    EXPECT_EQ(log.of(c.marker)[0].colour, c.colour);
  } else {
    EXPECT_TRUE(ops.empty()) << "kind " << c.trans_kind << " in model " << c.model_kind;
  }
  // A suspension ends in a yellow dot, every other kind in an arrowhead.
  EXPECT_EQ(log.of("arrow_line").size(), c.trans_kind == 2 ? 0u : 1u);
}

// The strong-transition red dot (kind 1) appears only in model 3, and the zigzag (kind 0) only in
// model 2. The green wedge (kind 3) appears in all four models. The suspension's yellow dot (kind
// 2) is checked in models 0 and 3.
INSTANTIATE_TEST_SUITE_P(
    ByKind, TransitionMarkers,
    ::testing::Values(
        marker_case{1, 3, "circbound", red}, marker_case{1, 0, "", 0}, marker_case{1, 1, "", 0},
        marker_case{1, 2, "", 0}, marker_case{0, 2, "break_line", black}, marker_case{0, 0, "", 0},
        marker_case{0, 1, "", 0}, marker_case{0, 3, "", 0}, marker_case{3, 0, "arrowbound", green},
        marker_case{3, 1, "arrowbound", green}, marker_case{3, 2, "arrowbound", green},
        marker_case{3, 3, "arrowbound", green}, marker_case{2, 0, "circbound", yellow},
        marker_case{2, 3, "circbound", yellow}));

TEST_F(ViewDrawing, StrongTransitionInSyncChartsStartsBehindItsRedDot) {
  place(3);
  star(2, 2, "A");
  star(6, 2, "B");
  transition(0, 1, 1, {}, 4, 1);
  log.calls.clear();
  view.trans_xforms_draw(0, 3, black);
  // Dot centred 21 pixels from A's centre, diameter 12; the line leaves at 27.
  EXPECT_TRUE(log.has("circbound", {85, 114, 12}, red));
  std::vector<ofl_call> arrows = log.of("arrow_line");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].args, (std::vector<int>{97, 120, 175, 120, 10}));
  EXPECT_DOUBLE_EQ(arrows[0].angle, 0.3);
}

TEST_F(ViewDrawing, MarkerGeometryAtTheStarCircles) {
  const struct {
    int trans_kind, model_kind;
    const char *op;
    std::vector<int> args;
    int colour;
  } cases[] = {
      // Green wedge between 15 and 27 pixels from A's centre, shifted by 12.
      {3, 0, "arrowbound", {73, 108, 85, 108}, green},
      // Zigzag between the same two points.
      {0, 2, "break_line", {85, 120, 97, 120}, black},
      // Suspension: the line stops 0.8 pixel before B's circle, the yellow dot
      // is centred 0.4 pixel outside it.
      {2, 0, "line", {85, 120, 174, 120}, black},
      {2, 0, "circbound", {168, 114, 12}, yellow},
  };
  // Each case uses a fresh view, so its own model kind governs the drawing. The view is detached
  // at the end, before the next case attaches another view to the same window.
  for (const auto &c : cases) {
    log.calls.clear();
    visusynccharts v;
    v.def_modele(c.model_kind);
    v.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, 30);
    v.ma_vision().set_recorder(&log);
    v.add_fin_etat(znt_tpen_etat(1, "A", 2, 2, znt_run_instance(-1, "")));
    v.add_fin_etat(znt_tpen_etat(1, "B", 6, 2, znt_run_instance(-1, "")));
    v.add_fin_transition(znt_tpen_transition(0, 1, c.trans_kind, {}, 4, 1));
    v.trans_xforms_draw(0, c.model_kind, black);
    EXPECT_TRUE(log.has(c.op, c.args, c.colour)) << c.op << " of kind " << c.trans_kind;
    v.fl_sup_visusynccharts();
  }
}

// Source −1 makes this an initial transition. Its control point (1, 3) maps to window (40, 150),
// and the arrow runs from there to A's left edge, x 115. The point itself is a 5-pixel square at
// (38, 148), and no plain line segment is drawn.
TEST_F(ViewDrawing, InitialTransitionStartsAtItsControlPoint) {
  place(0);
  star(4, 3, "A");
  transition(-1, 0, 1, {1, 3}, 2, 2);
  log.calls.clear();
  view.trans_xforms_draw(0, 0, black);
  view.transp_xforms_draw(0, black);
  std::vector<ofl_call> arrows = log.of("arrow_line");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].args, (std::vector<int>{40, 150, 115, 150, 10}));
  EXPECT_TRUE(log.has("rect", {38, 148, 5, 5}, black));
  EXPECT_TRUE(log.of("line").empty());
}

// The diagonal toward (4, 4), at window (130, 180), is cut 15/√2 ≈ 10.6 pixels from A's centre,
// truncating to (80, 130). The arrow into B is cut the same way, giving (179, 130). The exit line
// leaves A at 120 + 15 = 135 and stops at (2, 6), window y 240.
TEST_F(ViewDrawing, TransitionThroughControlPointsAndExitTransition) {
  place(2);
  star(2, 2, "A");
  star(6, 2, "B");
  transition(0, 1, 1, {4, 4}, 4, 1);   // A -> (4, 4) -> B
  transition(0, -1, 1, {2, 6}, 1, 5);  // A -> (2, 6), no target, no arrowhead
  log.calls.clear();
  view.trans_xforms_draw(0, 2, black);
  view.trans_xforms_draw(1, 2, black);
  // A's circle is left toward (4, 4) with the diagonal cut; B is reached from
  // (4, 4) and cut at its circle.
  std::vector<ofl_call> lines = log.of("line"), arrows = log.of("arrow_line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].args, (std::vector<int>{80, 130, 130, 180}));
  EXPECT_EQ(lines[1].args, (std::vector<int>{70, 135, 70, 240}));
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0].args, (std::vector<int>{130, 180, 179, 130, 10}));
}

// With no source, target or control point, the view draws nothing, not even a marker, a control
// point or the label.
TEST_F(ViewDrawing, TransitionWithoutEndsOrPointsDrawsNothing) {
  place(3);
  transition(-1, -1, 1, {}, 2, 2);
  view.trans_xforms_draw(0, 3, black);
  view.transp_xforms_draw(0, black);
  view.cond_trans_xforms_draw(0, black);
  EXPECT_TRUE(log.calls.empty());
}

// A priority other than 0 is prefixed as "<p> ", and −1 as "<other>". Actions follow a "/", joined
// by commas, and an index that names no action leaves an empty entry. Anchor (4.5, 1.5) maps to
// window (145, 105).
TEST_F(ViewDrawing, LabelTextHasPriorityConditionAndActions) {
  place(0);
  view.add_fin_action("x");
  view.add_fin_action("y");
  star(2, 2, "A");
  star(6, 2, "B");
  const struct {
    int priority;
    const char *condition;
    list_int actions;
    const char *label;
  } cases[] = {
      {2, "a and b", {0, 1}, "<2> a and b/x,y"},
      {-1, "c", {}, "<other> c"},
      {0, "c", {1}, "c/y"},
      {10, "", {9, 0, 9}, "<10> /,x,"},
  };
  for (const auto &c : cases) {
    view.add_fin_transition(
        znt_tpen_transition(0, 1, 1, {}, 4.5, 1.5, c.priority, c.condition, c.actions));
    log.calls.clear();
    view.cond_trans_xforms_draw(view.nbr_transitions() - 1, black);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].text, c.label);
    EXPECT_EQ(log.calls[0].args, (std::vector<int>{145, 105, 300, 30}));
    EXPECT_EQ(log.calls[0].align, 4);
  }
}

// At scale 10 the font size is 0, so no text is drawn. Shapes remain: a final star's inner circle,
// the kind-3 wedge, and the arrows of both transitions.
TEST_F(ViewDrawing, NoTextAtScaleTenButEveryShape) {
  place(3, 10);
  view.add_fin_action("x");
  view.add_fin_etat(znt_tpen_etat(1, "A", 2, 2, znt_run_instance(-1, ""), {0}));
  star(6, 2, "B", 2);
  view.add_fin_transition(znt_tpen_transition(0, 1, 1, {}, 4, 1, 1, "c", {0}));
  transition(1, 0, 3, {4, 4}, 4, 5);
  view.xforms_draw();
  EXPECT_TRUE(log.of("text").empty());
  EXPECT_EQ(log.of("circbound").size(), 3u);  // two stars and the red dot
  EXPECT_EQ(log.of("circ").size(), 1u);
  EXPECT_EQ(log.of("arrowbound").size(), 1u);
  EXPECT_EQ(log.of("arrow_line").size(), 2u);
}

// The whole redraw first fills the sheet in the background colour, then draws stars, then
// transitions, and finally the component frames.
TEST_F(ViewDrawing, WholeRedrawFillsThenStarsThenTransitionsThenFrames) {
  place(1);
  star(4, 3, "A");
  star(8, 3, "B");
  transition(0, 1, 1, {}, 6, 2);
  view.xforms_draw();
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls[0].op, "fill");
  EXPECT_EQ(log.calls[0].args, (std::vector<int>{10, 60, 950, 500}));
  EXPECT_EQ(log.calls[0].colour, background);
  auto first = [&](const String &op) {
    return std::find_if(log.calls.begin(), log.calls.end(),
                        [&](const ofl_call &c) { return c.op == op; }) -
           log.calls.begin();
  };
  EXPECT_LT(first("circbound"), first("arrow_line"));
  EXPECT_LT(first("arrow_line"), first("dash_line"));
  // One component: both stars and the label, framed half a unit outside.
  std::vector<double> xmin = view.SC_xmin(), ymin = view.SC_ymin(), xmax = view.SC_xmax(),
                      ymax = view.SC_ymax();
  ASSERT_EQ(xmin.size(), 1u);
  // The frame corners are the component bounds in units, times scale 30, offset by the sheet
  // origin. The four dashed sides follow clockwise from the top-left corner.
  int l = 10 + int(xmin[0] * 30), t = 60 + int(ymin[0] * 30), r = 10 + int(xmax[0] * 30),
      b = 60 + int(ymax[0] * 30);
  std::vector<ofl_call> frame = log.of("dash_line");
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(frame[0].args, (std::vector<int>{l, t, r, t}));
  EXPECT_EQ(frame[1].args, (std::vector<int>{r, t, r, b}));
  EXPECT_EQ(frame[2].args, (std::vector<int>{r, b, l, b}));
  EXPECT_EQ(frame[3].args, (std::vector<int>{l, b, l, t}));
}

// A lone star still forms a component in model 2, so it gets its own frame.
TEST_F(ViewDrawing, StarAloneGetsItsComponentFrame) {
  place(2);
  star(4, 3, "A");
  view.xforms_draw();
  // Frame from the circle plus half a unit: units (3, 2) to (5, 4).
  EXPECT_TRUE(log.has("dash_line", {100, 120, 160, 120}, black));
  EXPECT_TRUE(log.has("dash_line", {100, 180, 100, 120}, black));
}

// Model 0 draws no component frames at all, even with two separate stars.
TEST_F(ViewDrawing, BasicAutomatonHasNoComponentFrames) {
  place(0);
  star(4, 3, "A");
  star(8, 3, "B");
  view.xforms_draw();
  EXPECT_TRUE(log.of("dash_line").empty());
}

// Scrolling subtracts the slider offsets from every position: 115 − 20 = 95 and 135 − 35 = 100.
TEST_F(ViewDrawing, ScrollingShiftsTheOrigin) {
  place(0);
  star(4, 3, "A");
  view.xforms_hslide(20);
  view.xforms_vslide(35);
  view.step_xforms_draw(0, white);
  EXPECT_TRUE(log.has("circbound", {95, 100, 30}, white));
}

// The hit area is the half-open square from 115 to 145: 144 hits and 145 misses. A hit also
// redraws the disc in red.
TEST_F(ViewDrawing, StarHitIsTheSquareAroundTheCircle) {
  place(0);
  star(4, 3, "A");  // square from (115, 135), 30 pixels wide
  const struct {
    int x, y, hit;
  } cases[] = {{115, 135, 1}, {144, 164, 1}, {116, 136, 1}, {145, 150, 0},
               {130, 165, 0}, {114, 150, 0}, {130, 134, 0}};
  for (const auto &c : cases) {
    log.calls.clear();
    EXPECT_EQ(view.step_xforms_highlight(0, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(log.has("circbound", {115, 135, 30}, red), c.hit == 1);
  }
}

// A point 5 pixels away misses, because the tolerance is strict, and 4 pixels hits. Point (80,
// 120) lies on the line's axis but before the drawn segment starts at 85. Misses draw nothing. A
// hit redraws the arrow and the label in red.
TEST_F(ViewDrawing, TransitionHitWithinFivePixelsDrawsItRed) {
  place(0);
  star(2, 2, "A");
  star(6, 2, "B");
  transition(0, 1, 1, {}, 4, 1);  // drawn from x 85 to 175 at y 120
  EXPECT_EQ(view.trans_xforms_highlight(0, 130, 125), 0);
  EXPECT_EQ(view.trans_xforms_highlight(0, 80, 120), 0);  // inside A's circle
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(view.trans_xforms_highlight(0, 130, 124), 1);
  EXPECT_EQ(log.of("arrow_line").at(0).colour, red);
  EXPECT_EQ(log.of("text").at(0).colour, red);
}

// The label's anchor (4, 3) maps to (f, g). The hit box spans 0 to 40 across and 0 to 20 down,
// inclusive, whatever the text length or scale.
TEST_F(ViewDrawing, LabelHitBoxIsFortyByTwentyWhateverLengthAndScale) {
  for (int scale : {30, 50}) {
    visusynccharts v;
    v.def_modele(0);
    v.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, scale);
    v.change_scale(scale);
    v.ma_vision().set_recorder(&log);
    v.add_fin_etat(znt_tpen_etat(1, "A", 1, 1, znt_run_instance(-1, "")));
    v.add_fin_transition(znt_tpen_transition(0, 0, 1, {2, 2, 2, 0}, 4, 3, 0,
                                             "a very long condition text indeed", {}));
    int f = 10 + 4 * scale, g = 60 + 3 * scale;
    const struct {
      int dx, dy, hit;
    } cases[] = {{0, 0, 1}, {40, 20, 1}, {41, 0, 0}, {0, 21, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const auto &c : cases)
      EXPECT_EQ(v.cond_trans_xforms_highlight(0, f + c.dx, g + c.dy), c.hit)
          << "scale " << scale << " at +" << c.dx << ",+" << c.dy;
    v.fl_sup_visusynccharts();
  }
}

// Moving the pointer over A's centre highlights the star. Unhighlighting then redraws the star as
// a white disc at its box (55, 105) and clears the highlight kind.
TEST_F(ViewDrawing, UnhighlightRedrawsTheItemInItsColours) {
  place(0);
  star(2, 2, "A");
  star(6, 2, "B");
  transition(0, 1, 1, {4, 3}, 4, 1);
  view.motion(70, 120);
  ASSERT_EQ(view.highlight_kind(), visusynccharts::hl_star);
  log.calls.clear();
  view.xforms_unhighlight();
  EXPECT_TRUE(log.has("circbound", {55, 105, 30}, white));
  EXPECT_EQ(view.highlight_kind(), visusynccharts::hl_none);
}

}  // namespace
