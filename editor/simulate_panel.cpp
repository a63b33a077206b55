// The Simulate mode's panel and its polling loop.
#include "editor/simulate_panel.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdlib>

#include "editor/formspp.h"
#include "editor/visu.h"
#include "util/g_time.h"

namespace {

OFD_simulate_panel *running_panel = nullptr;

const int panel_width = 320;
const int row_height = 25;

}  // namespace

OFD_simulate_panel::OFD_simulate_panel(visusynccharts &view, Fl_Window *main_window,
                                       const String &chart_dir)
    : view_(view), main_(main_window), chart_dir_(chart_dir) {}

OFD_simulate_panel::~OFD_simulate_panel() {
  if (running_) finish();
  if (running_panel == this) running_panel = nullptr;
}

OFD_simulate_panel *OFD_simulate_panel::active() { return running_panel; }

void OFD_simulate_panel::build() {
  Fl_Group *outer = Fl_Group::current();
  Fl_Group::current(nullptr);
  const int n = sim_.input_count();
  const int inputs_height = std::min(8, std::max(1, n)) * row_height + 10;
  const int h = inputs_height + 300;
  window_ = std::make_unique<Fl_Window>(panel_width, h, "Simulate");
  Fl_Scroll *inputs = new Fl_Scroll(10, 10, panel_width - 20, inputs_height);
  inputs->type(Fl_Scroll::VERTICAL);
  for (int i = 0; i < n; ++i) {
    const int y = 15 + i * row_height;
    // The label is copied: the simulator owns its names.
    Fl_Light_Button *t = new Fl_Light_Button(15, y, 170, row_height - 3);
    t->copy_label(sim_.input_name(i).c_str());
    toggles_.push_back(t);
    Fl_Int_Input *v = nullptr;
    if (sim_.input_valued(i)) {
      v = new Fl_Int_Input(195, y, 90, row_height - 3);
      v->value("0");
    }
    values_.push_back(v);
  }
  inputs->end();
  const int by = inputs_height + 20;
  step_ = new Fl_Button(10, by, 90, 30, trace_.empty() ? "Step" : "Next");
  step_->shortcut(FL_Enter);
  reset_ = new Fl_Button(115, by, 90, 30, "Reset");
  leave_ = new Fl_Button(220, by, 90, 30, "Leave");
  history_ = new Fl_Browser(10, by + 40, panel_width - 20, h - by - 50);
  window_->end();
  Fl_Group::current(outer);
}

bool OFD_simulate_panel::start() {
  String error;
  if (!sim_.load(view_, chart_dir_, error)) {
    fl_show_Smessages("The chart cannot be simulated:\n" + error);
    return false;
  }
  build();
  if (main_) {
    main_->deactivate();
    window_->position(main_->x() + main_->w() - panel_width - 20, main_->y() + 70);
  }
  window_->show();
  running_ = true;
  running_panel = this;
  reset();
  return true;
}

void OFD_simulate_panel::run_once() { pass(false); }

void OFD_simulate_panel::pass(bool wait) {
  // A redraw of the sheet wipes the highlights: draw them again after it,
  // and every half second in case an exposure redrew it unseen. Waiting,
  // the panel wakes at most twice a second when nothing happens.
  const bool redraw = main_ && (main_->damage() || (view_.ma_feuille() && view_.ma_feuille()->damage()));
  if (wait)
    Fl::wait(0.5);
  else
    Fl::check();
  if (redraw || ++passes_ % 500 == 0 || wait) paint_highlights();
  while (Fl_Widget *fired = Fl::readqueue()) {
    dispatch(fired);
    if (!running_) break;
  }
  if (!window_->shown()) running_ = false;  // closed by the window manager
}

void OFD_simulate_panel::activation() {
  if (!start()) return;
  while (running_) pass(true);
  finish();
}

void OFD_simulate_panel::finish() {
  running_ = false;
  if (running_panel == this) running_panel = nullptr;
  if (window_) window_->hide();
  if (main_) {
    main_->activate();
    main_->redraw();
  }
  // The sheet as it was, without the highlights.
  view_.xforms_draw();
}

void OFD_simulate_panel::dispatch(Fl_Widget *fired) {
  if (fired == step_) {
    step();
  } else if (fired == reset_) {
    reset();
  } else if (fired == leave_) {
    running_ = false;
  }
}

void OFD_simulate_panel::step() {
  std::vector<zsim::Input_event> events;
  for (int i = 0; i < input_count(); ++i) {
    if (!toggles_[i]->value()) continue;
    zsim::Input_event e;
    e.input = i;
    if (values_[i]) {
      e.has_value = true;
      e.value = std::strtoll(values_[i]->value(), nullptr, 10);
    }
    events.push_back(e);
    toggles_[i]->value(0);
  }
  show(sim_.react(events));
  toggle_next();
}

void OFD_simulate_panel::reset() {
  sim_.reset();
  history_->clear();
  step_->activate();
  // The first instant enters the initial stars; inputs count from the next
  // (but for a preset trace, which gives the first instant's too).
  show(sim_.react(trace_events(1)));
  toggle_next();
}

std::vector<zsim::Input_event> OFD_simulate_panel::trace_events(int n) const {
  std::vector<zsim::Input_event> events;
  if (n < 1 || static_cast<size_t>(n) > trace_.size()) return events;
  for (int i : trace_[static_cast<size_t>(n) - 1]) {
    zsim::Input_event e;
    e.input = i;
    e.has_value = sim_.input_valued(i);
    events.push_back(e);
  }
  return events;
}

void OFD_simulate_panel::toggle_next() {
  for (const zsim::Input_event &e : trace_events(sim_.instant() + 1))
    if (e.input >= 0 && e.input < input_count()) toggles_[static_cast<size_t>(e.input)]->value(1);
}

void OFD_simulate_panel::show(const zsim::Reaction &r) {
  const int n = sim_.instant();
  if (!r.ok) {
    fl_add_browser_Sline(history_, std::to_string(n) + ": error: " + r.error);
    step_->deactivate();
  } else {
    String line = std::to_string(n) + ":";
    for (const String &o : r.outputs) line += " " + o;
    fl_add_browser_Sline(history_, line);
    last_ = r;
  }
  history_->bottomline(history_->size());
  // The previous highlights go with a whole redraw.
  view_.xforms_draw();
  paint_highlights();
}

void OFD_simulate_panel::paint_highlights() {
  // The view draws into the current window: make it the sheet's.
  Fl_Window *sheet_window = view_.ma_fenetre();
  if (!running_ || !sheet_window || !sheet_window->shown()) return;
  sheet_window->make_current();
  const int kind = view_.mon_modele();
  // Taken transitions and active stars are drawn the way the view marks the
  // element under the mouse.
  for (int t : last_.fired_transitions) {
    if (t < 0 || t >= view_.nbr_transitions()) continue;
    view_.transp_xforms_draw(t, view_highlight_colour);
    view_.trans_xforms_draw(t, kind, view_highlight_colour);
  }
  for (int s : last_.active_stars)
    if (s >= 0 && s < view_.nbr_etats()) view_.step_xforms_draw(s, view_highlight_colour);
}
