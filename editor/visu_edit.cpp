// The view's edit commands: undo and redo, the selection, the clipboard's
// chart text and the sheet's context menu.
#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>

#include "edit/clipboard.h"
#include "editor/formspp.h"
#include "editor/visu.h"

// Runs the view's edit commands against its history and its sets of selected star and transition
// indices, then redraws at once. Undo, redo, delete and paste first call end_gesture, so a drag
// still in progress becomes its own step before anything else changes. The context menu gets its
// entries from context_items for whatever lies under the pointer. It shows them through
// context_menu_hook when one is set, or through an FLTK popup otherwise, and hands the pick to
// context_command. Paste asks the toolkit for the clipboard instead, and the text comes back to
// the sheet as a paste event.
int (*visusynccharts::context_menu_hook)(const std::vector<view_context_item> &) = nullptr;

void visusynccharts::redraw_now() {
  // Nothing is drawn until a sheet exists and its window is shown.
  if (sheet_ && window_ && window_->shown()) {
    vision_.ofl_target(window_);
    xforms_draw();
  }
}

bool visusynccharts::undo() { return step_history(false); }

bool visusynccharts::redo() { return step_history(true); }

// A key pressed in the middle of a drag: what the drag did so far becomes
// its step first, and the rest of the drag does nothing.
void visusynccharts::end_gesture() {
  if (move_) move_->finish(*this, history_);
  if (drag_checkpoint_) drag_checkpoint_->commit(*this, history_);
  // A used press makes release() return early, so the drag closed here is not finished a second
  // time.
  if (pressed_) press_used_ = true;
  move_.reset();
  drag_checkpoint_.reset();
  gesture_ = gesture_none;
}

bool visusynccharts::step_history(bool forward) {
  end_gesture();
  // When there is nothing to undo or redo, the selection and highlight stay as they were and false
  // is returned.
  if (!(forward ? history_.redo(*this) : history_.undo(*this))) return false;
  // The selected indices may name other items, or none, once the document has changed.
  clear_selection();
  highlight_kind_ = hl_none;
  redraw_now();
  return true;
}

void visusynccharts::select_all() {
  // Indices run from 0 to count-1; any that are already selected stay single in the set.
  for (int i = 0; i < nbr_etats(); ++i) selected_stars_.insert(i);
  for (int i = 0; i < nbr_transitions(); ++i) selected_transitions_.insert(i);
  redraw_now();
}

void visusynccharts::clear_selection() {
  selected_stars_.clear();
  selected_transitions_.clear();
}

void visusynccharts::prune_selection() {
  // lower_bound(count) is the first index that no longer names an item, and the erase drops it and
  // everything after it. For example, with 3 stars, {1, 4, 7} becomes {1}.
  selected_stars_.erase(selected_stars_.lower_bound(nbr_etats()), selected_stars_.end());
  selected_transitions_.erase(selected_transitions_.lower_bound(nbr_transitions()),
                              selected_transitions_.end());
}

bool visusynccharts::delete_selection() {
  end_gesture();
  const bool removed = delete_elements(
      *this, history_, std::vector<int>(selected_stars_.begin(), selected_stars_.end()),
      std::vector<int>(selected_transitions_.begin(), selected_transitions_.end()));
  // The selection is emptied even when nothing was removed.
  clear_selection();
  highlight_kind_ = hl_none;
  if (removed) redraw_now();
  return removed;
}

String visusynccharts::copy_selection() const {
  // Only the selected stars are passed; the selected transitions are not.
  return copy_fragment(*this, std::vector<int>(selected_stars_.begin(), selected_stars_.end()));
}

bool visusynccharts::paste_text(const String &text) {
  if (mon_modele() == -1) return false;
  end_gesture();
  // Pasting the same text again raises the count (1, then 2, then 3), while any other text starts
  // again at 1.
  paste_count_ = text == last_paste_ ? paste_count_ + 1 : 1;
  last_paste_ = text;
  const paste_result r = paste_fragment(*this, history_, text, paste_count_, paste_count_);
  if (!r.pasted) {
    // After a failed paste, the next paste of this text starts again at 1.
    paste_count_ = 0;
    last_paste_.clear();
    // Said, not ignored: the user asked for a paste and nothing came.
    fl_show_Smessages("Paste: the clipboard holds no stars or transitions of a chart.");
    return false;
  }
  clear_selection();
  // The pasted items become the selection.
  selected_stars_.insert(r.stars.begin(), r.stars.end());
  selected_transitions_.insert(r.transitions.begin(), r.transitions.end());
  highlight_kind_ = hl_none;
  redraw_now();
  if (!r.notes.empty()) {
    String report;
    for (const String &note : r.notes) report += note + "\n";
    // All notes go out in one message, one per line.
    fl_show_Sbigmessages(report, 80);
  }
  return true;
}

std::vector<view_context_item> visusynccharts::context_items(int kind, int index) const {
  using item = view_context_item;
  std::vector<item> items;
  if (kind == hl_star && valid_star_ident(index)) {
    items.push_back({"Edit...", item::edit});
    items.push_back({"Delete", item::remove});
    items.push_back({"Add transition from here", item::connect});
    // A Run entry's value is the run's index, or -1 for none.
    items.push_back({"Run/none", item::run, -1});
    for (int r = 0; r < nbr_progs_externes(); ++r)
      items.push_back({"Run/" + runs_[r].nom_module(), item::run, r});
  } else if ((kind == hl_transition || kind == hl_label) && index >= 0 &&
             index < nbr_transitions()) {
    items.push_back({"Edit...", item::edit});
    items.push_back({"Delete", item::remove});
    items.push_back({"Priority/Default", item::priority, -1});
    items.push_back({"Priority/No priority", item::priority, 0});
    // The priority values are -1 for the default, 0 for no priority, and 1 to 10.
    for (int p = 1; p <= 10; ++p) items.push_back({"Priority/" + std::to_string(p), item::priority, p});
  } else {
    items.push_back({"Paste", item::paste});
    items.push_back({"Select all", item::select_all});
  }
  return items;
}

void visusynccharts::context_command(const view_context_item &it, int kind, int index) {
  const bool star = kind == hl_star;
  switch (it.what) {
    case view_context_item::edit:
      open_dialog(kind, index);
      break;
    case view_context_item::remove:
      // A clicked item that is part of the selection deletes the whole selection; otherwise only
      // that item goes.
      if (star ? star_selected(index) : transition_selected(index))
        delete_selection();
      else if (star)
        delete_elements(*this, history_, {index}, {});
      else
        delete_elements(*this, history_, {}, {index});
      // Removing an item can leave selected indices past the new counts.
      prune_selection();
      break;
    case view_context_item::connect:
      // The next press in push() ends the connection from here.
      connect_from_ = index;
      break;
    case view_context_item::run: {
      if (!valid_star_ident(index)) break;
      // The checkpoint is taken before the change, so replace_star records one undo step.
      edit_checkpoint checkpoint(*this);
      znt_tpen_etat value = states_[index];
      value.change_ident_run(it.value);
      // A run's star is as wide as its module name, as the star dialog makes it.
      if (valid_run_ident(it.value))
        value.change_mon_diametre(static_cast<double>(runs_[it.value].nom_module().size()) / 3.4);
      replace_star(*this, history_, checkpoint, index, value);
      break;
    }
    case view_context_item::priority: {
      if (index < 0 || index >= nbr_transitions()) break;
      edit_checkpoint checkpoint(*this);
      znt_tpen_transition value = transitions_[index];
      value.modif_priorite(it.value);
      replace_transition(*this, history_, checkpoint, index, value);
      break;
    }
    case view_context_item::paste:
    case view_context_item::select_all:
      // Paste needs the clipboard: the sheet asks for it (see OFL_feuille).
      if (it.what == view_context_item::select_all) select_all();
      break;
  }
  highlight_kind_ = hl_none;
  redraw_now();
}

void visusynccharts::context_menu(int x, int y) {
  if (mon_modele() == -1) return;
  motion(x, y);
  // Calling motion() sets the highlight even without an earlier motion event. The kind and index
  // are copied here because context_command is given these values.
  const int kind = highlight_kind_, index = highlight_index_;
  const std::vector<view_context_item> items = context_items(kind, index);
  int picked = -1;
  if (context_menu_hook) {
    picked = context_menu_hook(items);
  } else {
    Fl_Group *outer = Fl_Group::current();
    // Clearing the current group keeps the temporary menu button from becoming a child of a group
    // under construction.
    Fl_Group::current(nullptr);
    Fl_Menu_Button menu(x, y, 0, 0);
    Fl_Group::current(outer);
    for (std::size_t i = 0; i < items.size(); ++i)
      menu.add(items[i].label.c_str(), 0, nullptr,
               reinterpret_cast<void *>(static_cast<long>(i)));
    if (const Fl_Menu_Item *m = menu.popup())
      picked = static_cast<int>(reinterpret_cast<long>(m->user_data()));
  }
  // A dismissed popup, a hook answer of -1, or an index out of range does nothing.
  if (picked < 0 || picked >= static_cast<int>(items.size())) return;
  if (items[picked].what == view_context_item::paste) {
    if (sheet_) Fl::paste(*sheet_, 1);
    return;
  }
  context_command(items[picked], kind, index);
}
