// The sheet widget: shows its linked chart view and forwards mouse events to it.
#include <FL/Fl.H>

#include <iostream>

#include "editor/navigation.h"
#include "editor/visu.h"

OFL_feuille::OFL_feuille(int x, int y, int w, int h, const char *label)
    : Fl_Widget(x, y, w, h, label), last_x_(Fl::event_x()), last_y_(Fl::event_y()) {}

void OFL_feuille::draw() {
  if (!view_) return;
  OFL_vision_sheet::inside_widget_draw(true);
  view_->xforms_draw();
  OFL_vision_sheet::inside_widget_draw(false);
}

// Push is answered 1 so that the drag and release come here too. Enter is
// answered 0, so the toolkit sends it again at every pointer movement over the
// sheet: that is the motion without a button. A move event, which the toolkit
// sends instead once the sheet is its pointer widget, is treated alike.
// The left button edits; the right one opens the context menu and creates
// nothing; the middle one is left to the window. Chart text pasted from the
// clipboard (asked for by Ctrl+V or the context menu) arrives here.
int OFL_feuille::handle(int event) {
  if (!view_) {
    std::cerr << "ERROR in OFL_circuit::handle(): no editor linked !" << std::endl;
    return 0;
  }
  // The wheel and the middle button move about the sheet and edit nothing.
  if (sheet_navigation_event(*view_, event)) return 1;
  int x = Fl::event_x(), y = Fl::event_y();
  int answer = 0;
  switch (event) {
    case FL_PUSH:
      button_ = Fl::event_button();
      if (button_ == FL_MIDDLE_MOUSE) return 0;
      if (button_ == FL_RIGHT_MOUSE) {
        view_->context_menu(x, y);
        return 1;
      }
      view_->push(x, y, Fl::event_shift() != 0, Fl::event_clicks() > 0);
      answer = 1;
      break;
    case FL_RELEASE:
      if (button_ == FL_MIDDLE_MOUSE) return 0;
      if (button_ != FL_RIGHT_MOUSE) view_->release(x, y);
      button_ = 0;
      break;
    case FL_ENTER:
    case FL_MOVE:
      view_->motion(x, y);
      break;
    case FL_DRAG:
      if (button_ == FL_MIDDLE_MOUSE) return 0;
      if (button_ != FL_RIGHT_MOUSE) view_->drag(x, y, x - last_x_, y - last_y_);
      break;
    case FL_PASTE:
      view_->paste_text(Fl::event_text() ? String(Fl::event_text(), Fl::event_length()) : String());
      return 1;
    default:
      return 0;
  }
  last_x_ = x;
  last_y_ = y;
  return answer;
}
