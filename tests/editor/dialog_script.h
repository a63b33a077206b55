// Drives a dialog through its widgets: each step of a script runs at the
// start of one pass of the dialog's loop, as a user would act between polls.
#pragma once

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "editor/visu_dialogs.h"

using Step = std::function<void(OFD_dialog &)>;

// Installs a script for the next dialog: step k runs at pass k. A dialog still
// open long after the last step is a fault of the test: it is closed.
class Script {
 public:
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    set_dialog_pass_function([this](OFD_dialog &d) {
      if (next_ < steps_.size()) {
        steps_[next_++](d);
      } else if (++idle_ > 2000) {
        ADD_FAILURE() << "dialog still open after its script";
        d.form()->hide();
      }
    });
  }
  ~Script() { set_dialog_pass_function(nullptr); }
  Script(const Script &) = delete;
  Script &operator=(const Script &) = delete;
  bool done() const { return next_ == steps_.size(); }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int idle_ = 0;
};

inline void press(Fl_Widget *w) { w->do_callback(); }
// A close request from the window manager.
inline void close_window(OFD_dialog &d) { Fl::handle(FL_CLOSE, d.form()); }
