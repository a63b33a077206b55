// Drawing primitives of the chart sheet, in window pixels, clipped to the
// sheet's rectangle.
#pragma once

#include "util/Stringpp.h"

class OFL_vision_sheet {
 public:
  OFL_vision_sheet();

  void define(int x, int y, int w, int h, int colour);
  void resize(int x, int y, int w, int h);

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

 private:
  int left_ = 0;
  int top_ = 0;
  int right_ = 0;
  int bottom_ = 0;
  int colour_ = 56;
};
