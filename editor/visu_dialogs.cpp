// The dialogs' common loop and its per-pass hook, menu and input helpers, and the
// Edit-mode commands of the view that open the star and transition dialogs.
#include "editor/visu_dialogs.h"

#include <FL/Fl.H>
#include <FL/forms.H>

#include <utility>

#include "editor/visu.h"

namespace {

dialog_pass_function pass_function;

}  // namespace

dialog_pass_function set_dialog_pass_function(dialog_pass_function f) {
  std::swap(pass_function, f);
  return f;
}

// add() reuses an item whose label equals the one given, so the placeholder
// is a label that no real item has.
void add_plain_item(Fl_Menu_ *menu, const String &text) {
  int index = menu->add("\x01");
  menu->replace(index, text.c_str());
}

String input_text(const Fl_Input *input) {
  const char *v = input->value();
  return v ? String(v) : String();
}

OFD_dialog::~OFD_dialog() = default;

int OFD_dialog::run_loop(Fl_Widget *ok, Fl_Widget *cancel) {
  if (parent_) fl_deactivate_form(parent_);
  fl_show_form(form_.get(), FL_PLACE_MOUSE, FL_TRANSIENT, "");
  int result = -1;
  while (result < 0) {
    Fl_Widget *fired = Fl::readqueue();
    if (!fired) {
      // A test's script runs between passes, so its dialog only checks for
      // events; a user's dialog sleeps until the next one.
      if (pass_function) {
        pass_function(*this);
        Fl::check();
      } else {
        Fl::wait();
      }
      fired = Fl::readqueue();
    }
    if (!form_->shown()) {  // closed by the window manager
      result = 0;
      break;
    }
    if (!fired) continue;
    if (fired == ok)
      result = 1;
    else if (fired == cancel)
      result = 0;
    else
      on_fired(fired);
  }
  fl_hide_form(form_.get());
  if (parent_) fl_activate_form(parent_);
  return result;
}

// ---------------------------------------------------------------------------
// Edit mode of the view.

// The dialog appends the action texts it needs to the chart while it runs:
// the checkpoint taken before it counts them into the step.
void visusynccharts::edit_star(int star) {
  if (star < 0 || star >= nbr_etats()) return;
  OFD_star_form form(window_, states_[star], nbr_progs_externes(), ma_table_progs_externes());
  edit_checkpoint checkpoint(*this);
  checkpoint.star_and_loops(star);
  if (form.activation(*this) != 1) return;
  // "Ok" without a change is no edit.
  if (!replace_star(*this, history_, checkpoint, star, form.value())) return;
  if (window_ && window_->shown() && sheet_) {
    window_->make_current();
    xforms_draw();
  }
}

void visusynccharts::edit_transition(int transition) {
  if (transition < 0 || transition >= nbr_transitions()) return;
  OFD_trans_form form(window_, transitions_[transition], mon_modele());
  edit_checkpoint checkpoint(*this);
  if (form.activation(*this, transitions_[transition]) != 1) return;
  if (!replace_transition(*this, history_, checkpoint, transition, form.value())) return;
  if (window_ && window_->shown() && sheet_) xforms_redraw(scale_);
}
