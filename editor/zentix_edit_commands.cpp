// The editor's edit commands: undo and redo, the selection's commands, the
// system clipboard, and the keys that run them.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <vector>

#include "editor/zentix_int_lien.h"

namespace {

// The editors alive, for the key handler (which the toolkit calls without
// any data).
std::vector<OFD_editeur *> &editors() {
  static std::vector<OFD_editeur *> all;
  return all;
}

}  // namespace

// The edit keys' handler serves every editor alive.
void OFD_editeur::build_edit_controls() {
  if (editors().empty()) Fl::add_handler(edit_key_handler);
  editors().push_back(this);
}

void OFD_editeur::drop_edit_controls() {
  std::vector<OFD_editeur *> &all = editors();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (all.empty()) Fl::remove_handler(edit_key_handler);
}

// The key handler runs for key events no widget used; it acts for the editor
// whose window has the focus, while that window is active (no dialog over it).
int OFD_editeur::edit_key_handler(int event) {
  if (event != FL_SHORTCUT) return 0;
  Fl_Window *focused = Fl::focus() ? Fl::focus()->top_window() : Fl::first_window();
  for (OFD_editeur *e : editors())
    if (e->window_.get() == focused && e->window_->active_r() && e->window_->shown())
      return e->edit_key(Fl::event_key(), Fl::event_state(FL_CTRL) != 0,
                         Fl::event_state(FL_SHIFT) != 0)
                 ? 1
                 : 0;
  return 0;
}

bool OFD_editeur::edit_key(int key, bool ctrl, bool shift) {
  if (!ctrl) {
    if (key != FL_Delete) return false;
    delete_selection();
    return true;
  }
  switch (key) {
    case 'z': shift ? redo() : undo(); return true;
    case 'y': redo(); return true;
    case 'a': select_all(); return true;
    case 'c': copy_selection(); return true;
    case 'x': cut_selection(); return true;
    case 'v': paste(); return true;
    default: return false;
  }
}

void OFD_editeur::follow_kind(int old_kind) {
  const int kind = current_->mon_modele();
  if (kind == old_kind) return;
  show_model(kind);
  change_menu_IO(kind);
  change_menu_check(kind);
}

void OFD_editeur::undo() { step_history(undo_, false); }

void OFD_editeur::redo() { step_history(redo_, true); }

void OFD_editeur::step_history(Fl_Button *button, bool forward) {
  button->value(0);
  if (current_) {
    const int kind = current_->mon_modele();
    if (forward ? current_->redo() : current_->undo()) {
      follow_kind(kind);
      recognise_saved();
    }
  }
  redraw_scrollbars();
}

void OFD_editeur::select_all() {
  if (current_ && current_->mon_modele() != -1) current_->select_all();
}

void OFD_editeur::copy_selection() {
  if (!current_) return;
  const String text = current_->copy_selection();
  if (!text.empty()) Fl::copy(text.c_str(), static_cast<int>(text.size()), 1);
}

void OFD_editeur::cut_selection() {
  if (!current_) return;
  copy_selection();
  current_->delete_selection();
}

// The text comes back to the sheet as a paste event (OFL_feuille::handle).
void OFD_editeur::paste() {
  if (current_ && current_->ma_feuille() && current_->correct_initialisation())
    Fl::paste(*current_->ma_feuille(), 1);
}

void OFD_editeur::delete_selection() {
  if (current_) current_->delete_selection();
}
