// The Simulate mode: a panel that runs the current chart instant by instant
// over the main window, with the inputs as toggles, Step, Reset and the list
// of past instants, and highlights on the sheet the active stars and the
// transitions taken in the last instant. The chart itself is never changed.
#pragma once

#include <memory>
#include <vector>

#include "simulate/simulator.h"
#include "util/Stringpp.h"

class Fl_Browser;
class Fl_Button;
class Fl_Int_Input;
class Fl_Light_Button;
class Fl_Widget;
class Fl_Window;
class visusynccharts;

class OFD_simulate_panel {
 public:
  // view is shown in main_window; run charts are looked up from the working
  // directory, then from chart_dir.
  OFD_simulate_panel(visusynccharts &view, Fl_Window *main_window, const String &chart_dir = ".");
  ~OFD_simulate_panel();
  OFD_simulate_panel(const OFD_simulate_panel &) = delete;
  OFD_simulate_panel &operator=(const OFD_simulate_panel &) = delete;

  // A trace to replay (per instant, the inputs present, by index): the first
  // instant is performed with its inputs, and before each later one its
  // inputs are toggled; Step, then labelled "Next", replays it. Call before
  // activation or start.
  void preset(const std::vector<std::vector<int>> &trace) { trace_ = trace; }
  // Runs the mode until Leave (or the panel is closed).
  void activation();
  // The parts of activation. start shows the panel and performs the first
  // instant; it shows a message and returns false when the chart cannot run.
  bool start();
  void run_once();
  // One pass: waits for an event (at most half a second) or only checks.
  void pass(bool wait);
  bool running() const { return running_; }
  void finish();

  // One instant with the toggled inputs (the toggles are then cleared);
  // Reset goes back to the first instant.
  void step();
  void reset();

  // The panel being run, if any (for the tests that drive it).
  static OFD_simulate_panel *active();
  Fl_Window *window() const { return window_.get(); }
  int input_count() const { return static_cast<int>(toggles_.size()); }
  Fl_Light_Button *input_toggle(int i) const { return toggles_[i]; }
  Fl_Int_Input *input_value(int i) const { return values_[i]; }
  Fl_Button *step_button() const { return step_; }
  Fl_Button *reset_button() const { return reset_; }
  Fl_Button *leave_button() const { return leave_; }
  Fl_Browser *history() const { return history_; }
  const zsim::Reaction &last_reaction() const { return last_; }

 private:
  void build();
  void dispatch(Fl_Widget *fired);
  void show(const zsim::Reaction &r);
  // Draws the highlights over the sheet as it is.
  void paint_highlights();
  // The preset trace's inputs of instant n (from 1), as events.
  std::vector<zsim::Input_event> trace_events(int n) const;
  // Toggles the inputs of the preset trace's next instant.
  void toggle_next();

  visusynccharts &view_;
  Fl_Window *main_;
  String chart_dir_;
  zsim::Simulator sim_;
  zsim::Reaction last_;
  std::unique_ptr<Fl_Window> window_;
  std::vector<Fl_Light_Button *> toggles_;
  std::vector<Fl_Int_Input *> values_;  // null for pure inputs
  Fl_Button *step_ = nullptr;
  Fl_Button *reset_ = nullptr;
  Fl_Button *leave_ = nullptr;
  Fl_Browser *history_ = nullptr;
  bool running_ = false;
  int passes_ = 0;
  std::vector<std::vector<int>> trace_;
};
