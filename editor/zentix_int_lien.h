// The editor's main window, its command loop and its edit history.
#pragma once

#include <array>
#include <memory>

#include "editor/visu.h"
#include "util/Stringpp.h"
#include "util/notify.h"

class Fl_Box;
class Fl_Button;
class Fl_Menu_Button;
class Fl_Output;
class Fl_Slider;
class Fl_Widget;
class Fl_Window;

// The edit history: a ring of 1000 slots used as a stack of at most 999
// snapshots; storing into a full ring drops the oldest one.
class enregvisusynccharts {
 public:
  static constexpr int nb_slots = 1000;

  enregvisusynccharts();
  enregvisusynccharts(const enregvisusynccharts &) = delete;
  enregvisusynccharts &operator=(const enregvisusynccharts &) = delete;

  // Stores a copy of view; a null view changes nothing.
  void memorize(const visusynccharts *view);
  // Takes out the newest snapshot; null when the history is empty.
  std::unique_ptr<visusynccharts> previous();

 private:
  std::array<std::unique_ptr<visusynccharts>, nb_slots> slots_;
  int current_ = 1;
};

// A new view holding the chart loaded from path, or null (reasons printed
// on the standard error stream).
std::unique_ptr<visusynccharts> parse_visusynccharts(const String &path);

// Label text of a model kind ("No model" for -1).
const char *model_label_text(int kind);

// Multiplies the slider's value by factor.
void fl_scale_set_slider_value(Fl_Slider *slider, double factor);

class OFD_editeur {
 public:
  // Zoom scales in pixels per sheet unit, indexed 0 to 8.
  static constexpr int nb_scales = 9;
  static const int scales[nb_scales];
  static constexpr int default_zoom = 6;

  OFD_editeur(int argc, char **argv, const String &version);
  ~OFD_editeur();
  OFD_editeur(const OFD_editeur &) = delete;
  OFD_editeur &operator=(const OFD_editeur &) = delete;

  // Shows the window, loads file when given, runs until the user quits.
  void activation(const char *file);

  // The parts of activation, in order: start, run_once while running, finish.
  void start(const char *file);
  void run_once();
  bool running() const { return running_; }
  void finish();

  // Places view in the main window at scale, in mode "Ins".
  void add_visusynccharts(visusynccharts *view, int scale);
  // Loads a chart file (asks for one when path is null) and makes it
  // current; true when a chart was loaded.
  bool load(const char *path, int scale);
  void change_menu_IO(int kind);
  void change_menu_check(int kind);

  // State and widgets, for the tests that drive the editor.
  visusynccharts *current() const { return current_.get(); }
  const visusynccharts *pending_snapshot() const { return pending_.get(); }
  enregvisusynccharts &history() { return history_; }
  int zoom_index() const { return zoom_; }
  Fl_Window *window() const { return window_.get(); }
  Fl_Box *model_label() const { return model_label_; }
  Fl_Output *title_line() const { return title_; }
  Fl_Slider *vertical_scrollbar(int i) const { return vslider_[i]; }
  Fl_Slider *horizontal_scrollbar(int i) const { return hslider_[i]; }
  Fl_Button *zoom_out_button() const { return zoom_out_; }
  Fl_Button *zoom_in_button() const { return zoom_in_; }
  Fl_Button *undo_button() const { return undo_; }
  Fl_Menu_Button *file_menu() const { return file_menu_; }
  Fl_Menu_Button *io_menu() const { return io_menu_; }
  Fl_Menu_Button *types_menu() const { return types_menu_; }
  Fl_Menu_Button *check_menu() const { return check_menu_; }
  // Mode buttons 1 "Ins", 2 "Edit", 3 "Mov", 4 "Del".
  Fl_Button *mode_button(int mode) const { return mode_[mode - 1]; }

 private:
  // Shows the core's warnings in a message box while the editor lives.
  class message_notifier : public znt_notifier {
   public:
    void warning(const String &text) override;
  };

  void build_window();
  void dispatch(Fl_Widget *fired);
  void file_command(int code);
  void io_command(int position);
  void types_command();
  void check_command(int position);
  void zoom(int step);
  void scroll_horizontally();
  void scroll_vertically();
  void undo();
  void select_mode(int mode);
  void detect_change();

  void new_chart(int kind);
  void name_chart();
  void save_chart();
  void export_chart(const char *title, const char *pattern, const char *extension,
                    bool (visusynccharts::*exporter)(const String &, const String &));
  void report_not_written(const String &path);
  void change_model(int kind);
  void show_model(int kind);
  void set_mode_button(int mode);
  void drop_current();
  // A current chart that has a model kind and a module name (else a message).
  bool chart_ready() const;
  // Files the pending snapshot in the history, once.
  void file_pending();
  void replace_pending();
  void record_signature();
  void redraw_scrollbars();
  int scale() const { return scales[zoom_]; }

  int argc_;
  char **argv_;
  String version_;
  std::unique_ptr<Fl_Window> window_;
  Fl_Box *model_label_ = nullptr;
  Fl_Output *title_ = nullptr;
  Fl_Slider *vslider_[2] = {nullptr, nullptr};
  Fl_Slider *hslider_[2] = {nullptr, nullptr};
  Fl_Button *zoom_out_ = nullptr;
  Fl_Button *zoom_in_ = nullptr;
  Fl_Button *undo_ = nullptr;
  Fl_Menu_Button *file_menu_ = nullptr;
  Fl_Menu_Button *io_menu_ = nullptr;
  Fl_Menu_Button *types_menu_ = nullptr;
  Fl_Menu_Button *check_menu_ = nullptr;
  Fl_Button *mode_[4] = {nullptr, nullptr, nullptr, nullptr};
  enregvisusynccharts history_;
  std::unique_ptr<visusynccharts> current_;
  // The chart file the current chart was loaded from or last saved to (empty
  // for a new chart): relative run paths are looked for beside it.
  String chart_path_;

  // Command loop state.
  int zoom_ = default_zoom;
  int signature_ = 0;
  std::unique_ptr<visusynccharts> pending_;
  // The pending snapshot is already in the history (filed by New, Load or
  // Change model): the next detected change must not file it a second time.
  bool pending_filed_ = false;
  bool running_ = false;

  message_notifier notifier_;
  znt_notifier *outer_notifier_ = nullptr;
};
