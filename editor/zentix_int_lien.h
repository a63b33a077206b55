// The editor's main window and its command loop.
#pragma once

#include <cstdint>

#include <array>
#include <memory>
#include <vector>

#include "chartfile/parse_znt.h"
#include "editor/visu.h"
#include "util/Stringpp.h"
#include "util/notify.h"

class Fl_Box;
class Fl_Button;
class Fl_Menu_Button;
class Fl_Output;
class Fl_Scrollbar;
class Fl_Slider;
class Fl_Widget;
class Fl_Window;

// A new view holding the chart loaded from path, or null (reasons printed
// on the standard error stream).
// When result is given, it says why the load failed.
std::unique_ptr<visusynccharts> parse_visusynccharts(const String &path,
                                                     load_result *result = nullptr);

// Label text of a model kind ("No model" for -1).
const char *model_label_text(int kind);

// Multiplies the slider's value by factor.
void fl_scale_set_slider_value(Fl_Slider *slider, double factor);

class OFD_editeur {
 public:
  // Zoom scales of the "-" and "+" buttons, in pixels per sheet unit,
  // indexed 0 to 8; fitting a chart may choose any scale between.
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
  // One pass without waiting (the tests' way); the command loop waits for
  // events before each pass.
  void run_once();
  // Waits until an event or a timer needs the loop, then runs one pass.
  void wait_and_run_once();
  bool running() const { return running_; }
  void finish();

  // Places view in the main window at scale, in mode "Ins".
  void add_visusynccharts(visusynccharts *view, int scale);
  // Loads a chart file (asks for one when path is null) and makes it
  // current; true when a chart was loaded. A file that does not load leaves
  // the current chart, its view and its history as they were.
  bool load(const char *path, int scale);
  // Rebuilds the "I/O" menu for a model kind.
  void change_menu_IO(int kind);
  // Adds the kind's predefined types to the current chart (New, Change model).
  void add_default_types(int kind);
  void change_menu_check(int kind);

  // The chart differs from what was last loaded, saved or created by New.
  bool unsaved_changes() const;
  // The file the chart was loaded from or last saved to; empty for a chart
  // never saved.
  String chart_path() const { return current_ ? current_->chart_path() : String(); }
  // The window title: "zentix", the chart's file name, "*" when unsaved.
  String title_text() const;

  // State and widgets, for the tests that drive the editor.
  visusynccharts *current() const { return current_.get(); }
  // The index of the largest button scale at or below the current scale.
  int zoom_index() const;
  int scale() const { return scale_; }
  Fl_Window *window() const { return window_.get(); }
  Fl_Box *model_label() const { return model_label_; }
  Fl_Output *title_line() const { return title_; }
  // One scrollbar per axis, over the chart's extent and the part shown.
  Fl_Scrollbar *vertical_scrollbar() const { return vscroll_; }
  Fl_Scrollbar *horizontal_scrollbar() const { return hscroll_; }
  // The line at the bottom saying what the current mode does.
  Fl_Box *status_line() const { return status_; }
  // Its text for a mode.
  static const char *mode_help(int mode);
  Fl_Button *zoom_out_button() const { return zoom_out_; }
  Fl_Button *zoom_in_button() const { return zoom_in_; }
  Fl_Button *undo_button() const { return undo_; }
  Fl_Button *redo_button() const { return redo_; }
  Fl_Menu_Button *file_menu() const { return file_menu_; }
  Fl_Menu_Button *io_menu() const { return io_menu_; }
  Fl_Menu_Button *types_menu() const { return types_menu_; }
  Fl_Menu_Button *check_menu() const { return check_menu_; }
  // Mode buttons 1 "Ins", 2 "Edit", 3 "Mov", 4 "Del".
  Fl_Button *mode_button(int mode) const { return mode_[mode - 1]; }

  // Edit commands (editor/zentix_edit_commands.cpp): undo and redo of the
  // current chart's history, keeping the mode and the chart's file; the
  // selection's commands; the keys that run them (Ctrl+Z, Ctrl+Y,
  // Ctrl+Shift+Z, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Delete). The clipboard is
  // the system's (FLTK's clipboard 1), holding chart-file text.
  void undo();
  void redo();
  void select_all();
  void copy_selection();
  void cut_selection();
  void paste();
  void delete_selection();
  // Runs the edit command of a key event; false when the key is no edit key.
  bool edit_key(int key, bool ctrl, bool shift);

  // Simulate mode (the "Sim" button, the Run menu's "Simulate"): runs the
  // current chart in a panel until the user leaves it; the chart is not
  // changed.
  void simulate();

  // Save writes to the chart's own file (the chooser only for a chart never
  // saved); Save As always asks for a file, and before replacing another.
  // True when written.
  bool save_command();
  bool save_as_command();
  // Zoom around the window pixel (px, py) to scale; fit: the whole chart.
  void zoom_at(int scale, int px, int py);
  void fit();
  // Opens the i-th chart of the File menu's "Recent" list (0 the newest).
  void open_recent(int i);
  // Writes the recovery file now when the chart has unsaved changes not yet
  // in it (the timer's work).
  void write_recovery_now();
  // At start: offers the recovery a killed editor left; true when restored.
  bool offer_recovery();
  // Seconds between two recovery writes.
  static constexpr double recovery_interval = 30;
  Fl_Button *simulate_button() const { return simulate_; }
  Fl_Menu_Button *run_menu() const { return run_menu_; }
  // Run > Arrange (Ctrl+L): lays the chart out automatically, one step for
  // Und, then shows the drawing's top-left corner, where it starts.
  void arrange();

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
  // Check, Verify: the verifier's report in the Messages window; the first
  // trace it gives can then be replayed in Simulate mode.
  void verify_command();
  void zoom(int step);
  void scroll_horizontally();
  void scroll_vertically();
  // Scrollbars over the chart's extent and the view's offsets; the status
  // line for the mode.
  void update_scrollbars();
  void update_status();
  void after_navigation();
  // Sheet rectangle for the window's current size.
  void sheet_rectangle(int &x, int &y, int &w, int &h) const;
  void run_pass();
  bool confirm_replace(const String &path);
  void chart_saved_or_discarded();
  void refresh_recent_menu();
  void arm_recovery_timer();
  static void recovery_timer(void *editor);
  static int key_handler(int event);
  bool handle_key();
  void run_key_command();
  void select_mode(int mode);

  static void window_callback(Fl_Widget *w, void *data);
  // The edit keys, taken when no widget used them.
  static int edit_key_handler(int event);
  void build_edit_controls();
  void drop_edit_controls();
  // Label and menus follow the chart's kind when an undo or redo changed it.
  void follow_kind(int old_kind);
  // Undo (forward false) or redo, from button.
  void step_history(Fl_Button *button, bool forward);
  void quit_command();
  // With unsaved changes, asks Save / Discard / Cancel; true when the chart
  // may be replaced or left (saved, discarded or nothing to lose).
  bool settle_unsaved();
  void update_title();
  void record_saved();
  // After an undo or redo: the chart is the saved one again when the history
  // is back where it was at the save and the chart writes the same text.
  void recognise_saved();
  std::size_t chart_text_hash() const;
  void load_command();

  void new_chart(int kind);
  void name_chart();
  // Saves to the chart's own file (own_path, when it has one) or to a chosen
  // one; true when written.
  bool save_chart(bool own_path);
  void export_chart(const char *title, const char *pattern, const char *extension,
                    bool (visusynccharts::*exporter)(const String &, const String &));
  void report_not_written(const String &path);
  void change_model(int kind);
  void show_model(int kind);
  void set_mode_button(int mode);
  void drop_current();
  // A current chart that has a model kind and a module name (else a message).
  bool chart_ready() const;
  void redraw_scrollbars();

  int argc_;
  char **argv_;
  String version_;
  std::unique_ptr<Fl_Window> window_;
  Fl_Box *model_label_ = nullptr;
  Fl_Output *title_ = nullptr;
  Fl_Scrollbar *vscroll_ = nullptr;
  Fl_Scrollbar *hscroll_ = nullptr;
  Fl_Box *status_ = nullptr;
  Fl_Box *sheet_area_ = nullptr;
  Fl_Button *zoom_out_ = nullptr;
  Fl_Button *zoom_in_ = nullptr;
  Fl_Button *undo_ = nullptr;
  Fl_Button *redo_ = nullptr;
  Fl_Menu_Button *file_menu_ = nullptr;
  Fl_Menu_Button *io_menu_ = nullptr;
  Fl_Menu_Button *types_menu_ = nullptr;
  Fl_Menu_Button *check_menu_ = nullptr;
  Fl_Button *mode_[4] = {nullptr, nullptr, nullptr, nullptr};
  Fl_Button *simulate_ = nullptr;
  Fl_Menu_Button *run_menu_ = nullptr;
  std::unique_ptr<visusynccharts> current_;

  // Command loop state.
  int scale_ = scales[default_zoom];
  bool running_ = false;
  // Signature of the chart as last loaded, saved or created.
  int saved_signature_ = 0;
  // Where the history stood then and the hash of the chart's text; no
  // position for a restored chart, whose changes are in no file.
  static constexpr std::uint64_t no_saved_position = UINT64_MAX;
  std::uint64_t saved_position_ = no_saved_position;
  std::size_t saved_text_hash_ = 0;

  // Recovery: the timer is armed while there are unsaved changes; the
  // signature last written to the recovery file.
  bool recovery_armed_ = false;
  bool recovery_written_ = false;
  int recovery_signature_ = 0;
  std::vector<String> recent_;
  // A key taken by the key handler, run at the next pass, and where the
  // pointer was.
  enum { key_none, key_fit, key_zoom_in, key_zoom_out, key_new } pending_key_ = key_none;
  int key_x_ = 0, key_y_ = 0;

  message_notifier notifier_;
  znt_notifier *outer_notifier_ = nullptr;
};
