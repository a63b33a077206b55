// Drawing primitives of the chart sheet.
#include "editor/vision_sheet.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Set through inside_widget_draw and shared by every OFL_vision_sheet, because it is not a member.
bool widget_drawing = false;

// The colour index of the outline drawn by ofl_circbound.
const int black = 56;
const double pi = 3.14159265358979323846;

}  // namespace

void OFL_vision_sheet::inside_widget_draw(bool inside) { widget_drawing = inside; }

OFL_vision_sheet::OFL_vision_sheet() = default;

void OFL_vision_sheet::define(int x, int y, int w, int h, int colour) {
  resize(x, y, w, h);
  colour_ = colour;
}

// The sheet is stored as edges, with right and bottom exclusive: x 10 and w 100 give right_ 110.
void OFL_vision_sheet::resize(int x, int y, int w, int h) {
  left_ = x;
  top_ = y;
  right_ = x + w;
  bottom_ = y + h;
}

// The checks run in order: a recorder first, then a draw() already under way, then a shown window
// made current. Otherwise target_ok_ is false, and can_draw() blocks every screen primitive until
// a later call succeeds.
bool OFL_vision_sheet::ofl_target(Fl_Window *window) {
  if (recorder_) {
    target_ok_ = true;
  } else if (widget_drawing) {
    target_ok_ = true;  // the toolkit's draw() has set the target and its clip
  } else if (window && window->shown()) {
    window->make_current();
    target_ok_ = true;
  } else {
    target_ok_ = false;
  }
  return target_ok_;
}

// Hands the call to the recorder when there is one; true when it was taken.
bool OFL_vision_sheet::recording(const char *op, std::vector<int> args, int colour) {
  // Without a recorder this returns false, so the caller goes on to draw.
  if (!recorder_) return false;
  ofl_call call;
  call.op = op;
  call.args = std::move(args);
  call.colour = colour;
  recorder_->record(call);
  return true;
}

bool OFL_vision_sheet::shows(int x, int y, int w, int h) const {
  // A degenerate rectangle, such as a sheet never defined or resized, counts as showing
  // everything. The comparisons are inclusive, so a box that only touches an edge counts as shown.
  if (right_ <= left_ || bottom_ <= top_) return true;
  return x <= right_ && x + w >= left_ && y <= bottom_ && y + h >= top_;
}

bool OFL_vision_sheet::shows_segment(int x1, int y1, int x2, int y2, int margin) const {
  // The segment's bounding box, grown by margin on every side, so that a line of width zero still
  // has an area to test.
  return shows(std::min(x1, x2) - margin, std::min(y1, y2) - margin, std::abs(x2 - x1) + 2 * margin,
               std::abs(y2 - y1) + 2 * margin);
}

void OFL_vision_sheet::push_clip() const {
  // pop_clip tests the same condition, so pushes and pops stay paired as long as the rectangle
  // does not change between them.
  if (right_ > left_ && bottom_ > top_) fl_push_clip(left_, top_, right_ - left_, bottom_ - top_);
}

void OFL_vision_sheet::pop_clip() const {
  if (right_ > left_ && bottom_ > top_) fl_pop_clip();
}

void OFL_vision_sheet::ofl_fill(int x, int y, int w, int h, int colour) {
  // A fill is neither culled nor clipped to the sheet.
  if (recording("fill", {x, y, w, h}, colour)) return;
  if (!can_draw()) return;
  fl_color(Fl_Color(colour));
  fl_rectf(x, y, w, h);
}

void OFL_vision_sheet::ofl_line(int x1, int y1, int x2, int y2, int colour) {
  if (recording("line", {x1, y1, x2, y2}, colour)) return;
  // Recording comes before culling, so a recorder sees every call, even those wholly off the
  // sheet.
  if (!can_draw() || !shows_segment(x1, y1, x2, y2, 1)) return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_line(x1, y1, x2, y2);
  pop_clip();
}

void OFL_vision_sheet::ofl_dash_line(int x1, int y1, int x2, int y2, int colour) {
  if (recording("dash_line", {x1, y1, x2, y2}, colour)) return;
  if (!can_draw() || !shows_segment(x1, y1, x2, y2, 1)) return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_line_style(FL_DASH);
  fl_line(x1, y1, x2, y2);
  // The solid style is restored so that later primitives are not dashed.
  fl_line_style(FL_SOLID);
  pop_clip();
}

// Three segments P1-A, A-B, B-P2 with A a quarter along and half a length to
// one side, B three quarters along and half a length to the other.
void OFL_vision_sheet::ofl_break_line(int x1, int y1, int x2, int y2, int colour) {
  if (recording("break_line", {x1, y1, x2, y2}, colour)) return;
  // Example: P1 (0, 0) and P2 (8, 0) give A (2, 4) and B (6, -4). Integer division truncates
  // toward zero.
  int ax = (3 * x1 + x2 + 2 * (y1 - y2)) / 4;
  int ay = (3 * y1 + y2 + 2 * (x2 - x1)) / 4;
  int bx = (x1 + 3 * x2 + 2 * (y2 - y1)) / 4;
  int by = (y1 + 3 * y2 + 2 * (x1 - x2)) / 4;
  // The margin of |dx| + |dy| + 1 covers A and B, which stand off the line by up to half its
  // length.
  if (!can_draw() || !shows_segment(x1, y1, x2, y2, std::abs(x2 - x1) + std::abs(y2 - y1) + 1))
    return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_line(x1, y1, ax, ay);
  fl_line(ax, ay, bx, by);
  fl_line(bx, by, x2, y2);
  pop_clip();
}

void OFL_vision_sheet::ofl_rect(int x, int y, int w, int h, int colour) {
  if (recording("rect", {x, y, w, h}, colour)) return;
  if (!can_draw() || !shows(x, y, w, h)) return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_rect(x, y, w, h);
  pop_clip();
}

void OFL_vision_sheet::ofl_circ(int x, int y, int d, int colour) {
  if (recording("circ", {x, y, d}, colour)) return;
  // The circle lies in the d x d box whose top left corner is (x, y).
  if (!can_draw() || !shows(x, y, d, d)) return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_arc(x, y, d, d, 0, 360);
  pop_clip();
}

void OFL_vision_sheet::ofl_circf(int x, int y, int d, int colour) {
  if (recording("circf", {x, y, d}, colour)) return;
  if (!can_draw() || !shows(x, y, d, d)) return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_pie(x, y, d, d, 0, 360);
  pop_clip();
}

void OFL_vision_sheet::ofl_circbound(int x, int y, int d, int colour) {
  if (recording("circbound", {x, y, d}, colour)) return;
  if (!can_draw() || !shows(x, y, d, d)) return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_pie(x, y, d, d, 0, 360);
  fl_color(Fl_Color(black));
  fl_arc(x, y, d, d, 0, 360);
  pop_clip();
}

// A 40-degree pie of radius |P2 - P1| centred on P2 shifted by that radius,
// opening back along P2 -> P1; callers shift both points up and left.
void OFL_vision_sheet::ofl_arrowbound(int x1, int y1, int x2, int y2, int colour) {
  if (recording("arrowbound", {x1, y1, x2, y2}, colour)) return;
  double dx = x2 - x1, dy = y2 - y1;
  double length = std::sqrt(dx * dx + dy * dy);
  // The angle t is in degrees, measured in y-down pixels, and FLTK angles turn counter-clockwise.
  // The span from 160 - t to 200 - t is therefore the 40 degrees around 180 - t. Example: P1 (0,
  // 0) and P2 (10, 0) give d = 20 and a pie from 160 to 200 degrees in the 20 x 20 box at (10, 0).
  double t = std::atan2(dy, dx) * 180.0 / pi;
  int d = static_cast<int>(2 * length);
  if (!can_draw() || !shows(x2, y2, d, d)) return;
  push_clip();
  fl_color(Fl_Color(colour));
  fl_pie(x2, y2, d, d, 160 - t, 200 - t);
  fl_color(Fl_Color(black));
  pop_clip();
}

void OFL_vision_sheet::ofl_drw_text(int align, int x, int y, int w, int h, int colour, int size,
                                    int face, const char *text) {
  // The recorder receives texts before the null and size checks; a null text is recorded as empty.
  if (recorder_) {
    ofl_call call;
    call.op = "text";
    call.args = {x, y, w, h};
    call.colour = colour;
    call.align = align;
    call.size = size;
    call.face = face;
    call.text = text ? text : "";
    recorder_->record(call);
    return;
  }
  // The vertical test allows one font size above and below the box, for glyphs that overhang it.
  if (!can_draw() || !text || size <= 0 || !shows(x, y - size, w, h + 2 * size)) return;
  fl_font(Fl_Font(face), Fl_Fontsize(size));
  // Text may reach past its box sideways: measure it only near the edges.
  if (!shows(x, y, w, h)) {
    // The text's width is measured only when its box is off the sheet, since the text may reach
    // that far past the box sideways.
    int width = static_cast<int>(fl_width(text)) + 1;
    if (!shows(x - width, y, w + 2 * width, h)) return;
  }
  push_clip();
  fl_color(Fl_Color(colour));
  // No '@' symbols: names and conditions are shown as typed.
  fl_draw(text, x, y, w, h, Fl_Align(align), nullptr, 0);
  pop_clip();
}

void OFL_vision_sheet::ofl_drw_String(int align, int x, int y, int w, int h, int colour, int face,
                                      int size, const String &text) {
  // ofl_drw_String takes face before size, and ofl_drw_text takes size before face; the order is
  // swapped here.
  ofl_drw_text(align, x, y, w, h, colour, size, face, text.c_str());
}

// The line P1-P2 with two barbs of the given length at P2, each at angle
// (radians) from the line.
void OFL_vision_sheet::ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int length, double angle,
                                          int colour) {
  if (recorder_) {
    ofl_call call;
    call.op = "arrow_line";
    call.args = {x1, y1, x2, y2, length};
    call.colour = colour;
    call.angle = angle;
    recorder_->record(call);
    return;
  }
  if (!can_draw() || !shows_segment(x1, y1, x2, y2, length + 1)) return;
  double theta;
  // The axis-aligned cases set theta exactly rather than through atan2.
  if (x1 == x2)
    theta = (y2 >= y1 ? 0.5 : -0.5) * pi;
  else if (y1 == y2)
    theta = x2 > x1 ? 0.0 : pi;
  else
    theta = std::atan2(double(y2 - y1), double(x2 - x1));
  // Each barb runs back from P2 at theta minus and plus angle, truncated toward zero. Example: P1
  // (0, 0), P2 (10, 0), length 4 and angle pi / 4 put the barb ends at (8, 2) and (8, -2).
  int bx1 = x2 - static_cast<int>(length * std::cos(theta - angle));
  int by1 = y2 - static_cast<int>(length * std::sin(theta - angle));
  int bx2 = x2 - static_cast<int>(length * std::cos(theta + angle));
  int by2 = y2 - static_cast<int>(length * std::sin(theta + angle));
  push_clip();
  fl_color(Fl_Color(colour));
  fl_line(bx1, by1, x2, y2);
  fl_line(bx2, by2, x2, y2);
  fl_line(x1, y1, x2, y2);
  pop_clip();
}
