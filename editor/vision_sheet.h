// Drawing primitives of the chart sheet, in window pixels, clipped to the
// sheet's rectangle.
#pragma once

#include <vector>

#include "util/Stringpp.h"

class Fl_Window;

// One primitive call as the chart view made it: the operation's name
// ("line", "dash_line", "break_line", "rect", "circ", "circf", "circbound",
// "arrowbound", "text", "arrow_line", and "fill" for the background of a
// whole redraw), its pixel arguments in call order and its colour. Texts also
// carry their alignment, size, face and text; arrow lines their barb length
// (last of args) and angle.
struct ofl_call {
  String op;
  std::vector<int> args;
  int colour = 0;
  int align = 0;
  int size = 0;
  int face = 0;
  String text;
  double angle = 0;
};

// Receives the primitive calls instead of the screen, so that the geometry of
// a drawing can be checked without a display.
class ofl_recorder {
 public:
  virtual ~ofl_recorder() = default;
  virtual void record(const ofl_call &call) = 0;
};

class OFL_vision_sheet {
 public:
  OFL_vision_sheet();

  void define(int x, int y, int w, int h, int colour);
  void resize(int x, int y, int w, int h);

  // With a recorder, primitives are recorded and nothing reaches the screen;
  // nullptr draws again. The recorder is not owned.
  void set_recorder(ofl_recorder *recorder) { recorder_ = recorder; }
  ofl_recorder *recorder() const { return recorder_; }

  // Makes window the drawing target; answers whether the primitives can draw
  // (a recorder is installed, or the window is shown). Inside the sheet's own
  // draw() the toolkit has already set the target and it is kept.
  bool ofl_target(Fl_Window *window);
  // Filled rectangle: the background of a whole redraw.
  void ofl_fill(int x, int y, int w, int h, int colour);

  void ofl_line(int x1, int y1, int x2, int y2, int colour);
  void ofl_dash_line(int x1, int y1, int x2, int y2, int colour);
  void ofl_break_line(int x1, int y1, int x2, int y2, int colour);
  void ofl_rect(int x, int y, int w, int h, int colour);
  void ofl_circ(int x, int y, int d, int colour);
  void ofl_circf(int x, int y, int d, int colour);
  void ofl_circbound(int x, int y, int d, int colour);
  void ofl_arrowbound(int x1, int y1, int x2, int y2, int colour);
  void ofl_drw_text(int align, int x, int y, int w, int h, int colour, int size, int face,
                    const char *text);
  void ofl_drw_String(int align, int x, int y, int w, int h, int colour, int face, int size,
                      const String &text);
  void ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int length, double angle, int colour);

  // Set by the sheet widget while the toolkit runs its draw().
  static void inside_widget_draw(bool inside);

 private:
  bool recording(const char *op, std::vector<int> args, int colour);
  bool can_draw() const { return target_ok_; }
  // False when the box lies wholly outside the clip rectangle: nothing of it
  // would show, so the toolkit is not called (large charts stay fast).
  bool shows(int x, int y, int w, int h) const;
  bool shows_segment(int x1, int y1, int x2, int y2, int margin) const;
  void push_clip() const;
  void pop_clip() const;

  int left_ = 0;
  int top_ = 0;
  int right_ = 0;
  int bottom_ = 0;
  int colour_ = 56;
  ofl_recorder *recorder_ = nullptr;
  bool target_ok_ = false;
};
