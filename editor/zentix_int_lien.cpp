// The editor's main window and its polling command loop.
#include "editor/zentix_int_lien.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <unistd.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "chartfile/znt_recovery.h"
#include "checks/determinism_check.h"
#include "editor/formspp.h"
#include "editor/navigation.h"
#include "editor/simulate_panel.h"
#include "verify/verify.h"
#include "edit/chart_edits.h"
#include "export/export_paths.h"
#include "layout/chart_layout.h"
#include "model/znt_names.h"
#include "util/g_time.h"
#include "util/safe_write.h"
#include "util/user_state.h"

// ---------------------------------------------------------------------------
// Model kinds and menus

namespace {

// "Recent" holds eight entries, hidden while unused, so that the codes of
// the entries after it stay the same.
const char *const file_items =
    "  New/ basic automaton |  New/ parallel automata |  New/ Orvane |  New/ SyncCharts "
    "|  Name |  Load  |  Save  |  Save As |  Recent/1|  Recent/2|  Recent/3|  Recent/4"
    "|  Recent/5|  Recent/6|  Recent/7|  Recent/8|  Export graphical format/ Xfig "
    "|  Export graphical format/ Inkscape SVG|  Change model/ basic automaton "
    "|  Change model/ parallel automata |  Change model/ Orvane |  Change model/ SyncCharts "
    "|  About |  Quit  ";

// "File" menu codes (entry index + 1; submenu titles and ends take entries).
enum file_code {
  // Each code is the entry's index in file_items plus one, and submenu titles and their hidden end
  // markers take entries too: "New" is entry 0 (code 1), its four kinds are entries 1 to 4 (codes
  // 2 to 5), and its end is entry 5, so "Name" is entry 6 and gets code 7.
  code_new_first = 2,
  code_new_last = 5,
  code_name = 7,
  code_load = 8,
  code_save = 9,
  code_save_as = 10,
  code_recent = 11,  // the submenu's title
  code_recent_first = 12,
  // Recent/1 to Recent/8 take codes 12 to 19, the Recent end marker takes 20 and the "Export
  // graphical format" title takes 21, so Xfig lands on 22; changing file_items shifts every code
  // after the change.
  code_xfig = 22,
  code_inkscape = 23,
  // After Inkscape (23) come the Export end marker (24) and the "Change model" title (25), so the
  // four kinds take 26 to 29; with the end marker at 30, About is 31 and Quit 32.
  code_change_first = 26,
  code_change_last = 29,
  code_about = 31,
  code_quit = 32
};

// The mode texts of the status line.
const char *const mode_helps[] = {
    "Ins: click to add a star; drag from a star to another to add a transition; drag from "
    "empty sheet to a star: initial transition; click a transition: control point",
    "Edit: click a star or a transition to open its dialog",
    "Mov: drag a star, a transition's control point or a label to move it",
    "Del: click a star or a transition to delete it (a star with its transitions)",
};

// The editor whose keys the key handler serves.
OFD_editeur *keyed_editor = nullptr;

// The I/O menu shown before any model kind is known; change_menu_IO puts it back for a kind
// outside 0 to 3.
const char *const initial_io_items = "  Inputs  |  Outputs ";

// What a model kind changes in the toolbar: io_items replaces the I/O menu's entries, and
// default_types are added to the chart's types by New and Change model, never by Load.
struct kind_menu {
  const char *io_items;
  std::vector<const char *> default_types;
};

// Indexed by the kind 0 to 3, in the order of model_label_text. Item positions are not free:
// io_command maps each position to a handler, so kind 0's third item (Constants) and the seventh
// of kinds 2 and 3 (Pres, Variables) get special cases there. Kind 2 adds no default types.
const kind_menu kind_menus[] = {
    {"  Inputs  |  Outputs  | Constants  ", {"bool"}},
    {"  Inputs  |  Outputs  |  Locals", {"bool"}},
    {"  Inputs  |  Outputs |  Locals |  Runs  |  Methods |  Constants |  Pres ", {}},
    {"  Inputs  |  Outputs |  Locals |  Runs  |  Functions |  Constants |  Variables |  Sensors ",
     {"boolean", "integer", "float", "double", "string"}},
};

// Kinds 0 to 3 index kind_menus and the model texts; -1 is the chart with no model yet, and it is
// not a known kind.
bool known_kind(int kind) { return kind >= 0 && kind <= 3; }

// The last component of a path.
String base_name(const String &path) {
  // Example: "dir/a.znt" gives "a.znt", "a.znt" comes back whole, and a path ending in '/' gives
  // an empty string.
  const String::size_type slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// The toolkit's menu pick code: index of the picked entry + 1 (0: none).
int menu_code(const Fl_Menu_Button *menu) { return menu->value() + 1; }

// The button joins whatever group is open at the call, so build_window creates its menus while the
// toolbar group is current. items uses the toolkit's '|' and '/' syntax for entries and submenus.
Fl_Menu_Button *menu_button(int x, int y, int w, int h, const char *label, const char *items) {
  Fl_Menu_Button *menu = new Fl_Menu_Button(x, y, w, h, label);
  menu->labelfont(FL_TIMES);
  menu->labelsize(12);
  // Every pick fires, also a pick of the item picked last time.
  menu->when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
  menu->add(items);
  return menu;
}

// Height is always 30 pixels; only the width can be passed. shortcut 0 sets no key, as for Redo,
// whose keys are served elsewhere.
Fl_Button *button(int x, int y, const char *label, int type, int size, int shortcut,
                   int w = 30) {
  Fl_Button *b = new Fl_Button(x, y, w, 30, label);
  b->type(type);
  b->labelfont(FL_TIMES);
  b->labelsize(size);
  b->shortcut(shortcut);
  return b;
}

}  // namespace

// Any kind outside 0 to 3, such as -1 for a chart with no model yet, shows "No model".
const char *model_label_text(int kind) {
  static const char *const texts[] = {"Basic Automaton", "Parallel Automata", "Orvane",
                                      "SyncCharts"};
  return known_kind(kind) ? texts[kind] : "No model";
}

// Scales the slider's position by factor, e.g. 40 with a factor of 0.5 becomes 20.
void fl_scale_set_slider_value(Fl_Slider *slider, double factor) {
  slider->value(slider->value() * factor);
}

// ---------------------------------------------------------------------------
// Window

const int OFD_editeur::scales[OFD_editeur::nb_scales] = {5, 8, 10, 15, 20, 25, 30, 40, 50};

// Warnings raised through the notifier set in the constructor appear to the user as message boxes.
void OFD_editeur::message_notifier::warning(const String &text) { fl_show_Smessages(text); }

// Indexes mode_helps by mode - 1, so the four modes must run consecutively in the order insert,
// edit, move, delete, with insert at 1. Any other value, -1 included, gets the start hint.
const char *OFD_editeur::mode_help(int mode) {
  if (mode < visusynccharts::mode_insert || mode > visusynccharts::mode_delete)
    return "File > New (Ctrl+N) or Load (Ctrl+O) a chart to start";
  return mode_helps[mode - 1];
}

// Finds the largest step of scales not above scale_, or 0 when scale_ is below every step.
// Example: scale_ 12 stops at index 2 (scale 10), since scales[3] is 15; scale_ 60 goes to the
// last index, 8.
int OFD_editeur::zoom_index() const {
  int index = 0;
  while (index + 1 < nb_scales && scales[index + 1] <= scale_) ++index;
  return index;
}

OFD_editeur::OFD_editeur(int argc, char **argv, const String &version)
    : argc_(argc), argv_(argv), version_(version) {
  // The toolkit's own options (-display, -geometry, ...) come first.
  int i = 1;
  // Fl::args consumes the toolkit's options starting at argv[1]; the same argc_ and argv_ are
  // passed again to show() in start.
  Fl::args(argc_, argv_, i);
  build_window();
  // A blank chart with model -1 is made at once, so the later code can rely on current_ being set;
  // unsaved_changes ignores a chart with model -1.
  current_ = std::make_unique<visusynccharts>();
  current_->def_modele(-1);
  // set_notifier returns the notifier that was in place, which the destructor puts back.
  outer_notifier_ = set_notifier(&notifier_);
}

OFD_editeur::~OFD_editeur() {
  // The destructor undoes the constructor in reverse: the edit controls and the notifier first,
  // then the chart, then the window.
  drop_edit_controls();
  set_notifier(outer_notifier_);
  // The chart first: its sheet leaves the window before it goes.
  current_.reset();
  window_.reset();
}

void OFD_editeur::build_window() {
  // The open group is set aside and cleared so that the new window is not added as a child of some
  // other group; it is restored at the end of this method.
  Fl_Group *outer = Fl_Group::current();
  Fl_Group::current(nullptr);
  window_ = std::make_unique<Fl_Window>(1000, 600);
  window_->box(FL_UP_BOX);
  // Close requests and Escape reach window_callback with this editor as data.
  window_->callback(window_callback, this);

  // The toolbar keeps its buttons' sizes at any window width from 640
  // pixels: only the empty space at its right end stretches.
  Fl_Group *toolbar = new Fl_Group(0, 0, 1000, 35);
  file_menu_ = menu_button(10, 5, 50, 30, "File", file_items);
  file_menu_->tooltip("New (Ctrl+N), Load (Ctrl+O), Recent, Save (Ctrl+S), Save As "
                      "(Ctrl+Shift+S), exports, model, Quit (Ctrl+Q)");
  // shortcut() takes an entry index, which is the code minus one (Load, code 8, is entry 7).
  file_menu_->shortcut(code_load - 1, FL_CTRL + 'o');
  file_menu_->shortcut(code_save - 1, FL_CTRL + 's');
  file_menu_->shortcut(code_save_as - 1, FL_CTRL + FL_SHIFT + 's');
  file_menu_->shortcut(code_quit - 1, FL_CTRL + 'q');
  // Starts with the no-model entries; change_menu_IO replaces them once a chart's kind is known.
  io_menu_ = menu_button(62, 5, 48, 30, "I/O", initial_io_items);
  io_menu_->tooltip("The chart's inputs, outputs and other declarations");
  types_menu_ = menu_button(112, 5, 60, 30, "Types", " Modify ");
  types_menu_->tooltip("The chart's types");
  check_menu_ = menu_button(174, 5, 60, 30, "Check", " IO and other signals | Determinism | Verify ");
  check_menu_->tooltip("Check the declarations, the determinism and the runs; verify every reachable state");
  // The toolbar has no room for another menu: Arrange joins Run.
  run_menu_ = menu_button(236, 5, 50, 30, "Run", " Simulate | Arrange ");
  // Entry 1 is Arrange, the Run menu's code 2, which dispatch sends to arrange.
  run_menu_->shortcut(1, FL_CTRL + 'l');
  run_menu_->tooltip("Simulate the chart (Ctrl+R); Arrange: lay it out automatically (Ctrl+L)");

  // Toggle buttons stay pressed after a click; zoom() sets the pressed one back to 0.
  zoom_out_ = button(292, 5, "-", FL_TOGGLE_BUTTON, 14, FL_CTRL + '-');
  zoom_out_->tooltip("Zoom out (Ctrl+-, Ctrl+wheel down); f or Ctrl+0 fits the chart");
  zoom_in_ = button(324, 5, "+", FL_TOGGLE_BUTTON, 14, FL_CTRL + '+');
  zoom_in_->tooltip("Zoom in (Ctrl++, Ctrl+wheel up); f or Ctrl+0 fits the chart");
  undo_ = button(356, 5, "Und", FL_TOGGLE_BUTTON, 12, FL_CTRL + 'u', 35);
  undo_->tooltip("Undo the last edit (Ctrl+Z, Ctrl+U)");
  redo_ = button(394, 5, "Redo", FL_TOGGLE_BUTTON, 12, 0, 35);
  redo_->tooltip("Redo what was undone (Ctrl+Y, Ctrl+Shift+Z)");
  simulate_ = button(432, 5, "Sim", FL_NORMAL_BUTTON, 12, FL_CTRL + 'r', 35);
  simulate_->tooltip("Simulate the chart (Ctrl+R)");

  // One group, so that exactly one mode button is set.
  Fl_Group *modes = new Fl_Group(474, 5, 146, 30);
  modes->box(FL_NO_BOX);
  const char *const mode_labels[] = {"Ins", "Edit", "Mov", "Del"};
  const int mode_keys[] = {'i', 'e', 'm', 'd'};
  const char *const mode_tips[] = {"Insert mode (Ctrl+I): add stars, transitions, control points",
                                   "Edit mode (Ctrl+E): open an element's dialog",
                                   "Move mode (Ctrl+M): move stars, control points, labels",
                                   "Delete mode (Ctrl+D): delete stars and transitions"};
  // The four buttons are 35 pixels wide and 37 apart, filling the 146-pixel modes group from x
  // 474; button m (0 to 3) serves mode m + 1.
  for (int m = 0; m < 4; ++m) {
    mode_[m] = button(474 + 37 * m, 5, mode_labels[m], FL_RADIO_BUTTON, 12,
                      FL_CTRL + mode_keys[m], 35);
    mode_[m]->tooltip(mode_tips[m]);
  }
  modes->end();
  // The toolbar's only resizable child, so extra width goes to this empty box and the buttons keep
  // their places.
  Fl_Box *stretch = new Fl_Box(624, 5, 366, 30);
  toolbar->resizable(stretch);
  toolbar->end();

  Fl_Group *info = new Fl_Group(0, 35, 1000, 25);
  // The title is shown in a read-only output; visible_focus(0) keeps keyboard focus off it.
  title_ = new Fl_Output(10, 37, 830, 20);
  title_->box(FL_FLAT_BOX);
  title_->color(49);
  title_->labelfont(FL_TIMES);
  title_->labelsize(12);
  title_->textfont(FL_TIMES);
  title_->textsize(12);
  title_->value(("zentix: Synccharts Editor  v. " + version_).c_str());  // copied
  title_->visible_focus(0);
  // Starts at "No model"; show_model changes it whenever a chart is made, loaded, restored or
  // changes kind.
  model_label_ = new Fl_Box(FL_ROUNDED_BOX, 845, 37, 145, 20, model_label_text(-1));
  model_label_->labelfont(FL_TIMES);
  model_label_->labelsize(14);
  model_label_->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
  model_label_->tooltip("The chart's model kind (File > Change model)");
  info->resizable(title_);
  info->end();

  // Where the sheet goes; it stretches with the window.
  sheet_area_ = new Fl_Box(10, 60, 950, 500);
  vscroll_ = new Fl_Scrollbar(962, 60, 16, 500);
  vscroll_->tooltip("Scroll (wheel)");
  hscroll_ = new Fl_Scrollbar(10, 562, 950, 16);
  hscroll_->type(FL_HORIZONTAL);
  hscroll_->tooltip("Scroll sideways (Shift+wheel)");
  // Position 0, window 1, range 0 to 1: an empty scrollbar until a chart sets its range.
  for (Fl_Scrollbar *s : {vscroll_, hscroll_}) s->value(0, 1, 0, 1);
  status_ = new Fl_Box(0, 580, 1000, 20);
  status_->box(FL_THIN_DOWN_BOX);
  status_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  status_->labelsize(11);

  build_edit_controls();
  // The window stretches the sheet area; size_range keeps the 640-pixel minimum the toolbar layout
  // needs.
  window_->resizable(sheet_area_);
  window_->size_range(640, 400);
  window_->end();
  // Restores the group that was open before build_window.
  Fl_Group::current(outer);
}

// ---------------------------------------------------------------------------
// Command loop

void OFD_editeur::activation(const char *file) {
  // start and finish must bracket the loop: start sets running_ and installs the key handler, and
  // finish removes the handler and the timer.
  start(file);
  while (running_) wait_and_run_once();
  finish();
}

void OFD_editeur::start(const char *file) {
  // Every chart starts at the default zoom step.
  scale_ = scales[default_zoom];
  window_->copy_label("zentix");
  window_->hotspot(window_.get());
  // Passing argc_ and argv_ lets the toolkit options parsed in the constructor apply to the
  // window.
  window_->show(argc_, argv_);
  // The blank chart from the constructor gets its sheet in the window now that the window is
  // shown.
  if (current_) add_visusynccharts(current_.get(), scale());
  // The key handler is static, so it reaches this editor through keyed_editor; only one editor is
  // served at a time.
  keyed_editor = this;
  Fl::add_handler(key_handler);
  // Navigation done outside the toolbar, such as the wheel, changes the chart's scale and scroll,
  // so scale_ and the scrollbars are brought back in step.
  set_navigation_listener([this](visusynccharts &) { after_navigation(); });
  refresh_recent_menu();
  // A restored chart takes the place of the file asked for.
  const bool restored = offer_recovery();
  // The file named on the command line is loaded only when no recovery was restored.
  if (file && !restored) load(file, scales[default_zoom]);
  // The chart in place, blank or loaded, becomes the saved baseline, so the title shows no star;
  // after a restore the baseline stays unsaved.
  if (current_ && !restored) record_saved();
  // Set before the first updates and the loop, which runs while running_ holds.
  running_ = true;
  update_title();
  update_status();
  update_scrollbars();
}

// Fl::check handles pending events without waiting, so run_once is one non-blocking step of the
// loop that wait_and_run_once runs blocking.
void OFD_editeur::run_once() {
  Fl::check();
  run_pass();
}

// Nothing runs between events: the toolkit's wait sleeps until one comes,
// or until the recovery timer fires while changes are unsaved.
void OFD_editeur::wait_and_run_once() {
  Fl::wait();
  run_pass();
}

// Fl::readqueue returns, one by one, the widgets that fired with the default callback; each is
// dispatched. The pass stops after a quit so that no later widget acts on a closing editor.
void OFD_editeur::run_pass() {
  while (Fl_Widget *fired = Fl::readqueue()) {
    dispatch(fired);
    if (!running_) break;
  }
  // A key queued by handle_key runs after the widgets, outside event delivery; it is skipped once
  // a quit was accepted.
  if (pending_key_ != key_none && running_) run_key_command();
  if (!window_->shown()) running_ = false;  // hidden by other means than a close request
  update_title();
  update_status();
  update_scrollbars();
  // Runs every pass, so the timer starts with the first unsaved change and stops as soon as the
  // chart matches its file again.
  arm_recovery_timer();
}

// The toolkit's default window callback hides the window on a close request
// and on Escape. Escape must not close the editor; a close request is queued
// like any fired widget and answered by the command loop, which asks first
// when there are unsaved changes.
void OFD_editeur::window_callback(Fl_Widget *w, void *) {
  // Escape reaches the window as an FL_SHORTCUT event; returning here leaves the window shown and
  // queues nothing.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  Fl_Widget::default_callback(w, nullptr);
}

void OFD_editeur::quit_command() {
  // Only when the chart is saved, discarded or had no changes does the loop end; Cancel or a
  // failed save keeps the editor running.
  if (settle_unsaved()) running_ = false;
}

// A chart with model -1 is never unsaved, whatever its signature; any difference from the
// signature stored by record_saved counts as a change.
bool OFD_editeur::unsaved_changes() const {
  return current_ && current_->mon_modele() != -1 &&
         current_->modif_signature() != saved_signature_;
}

// Stores three marks of the saved state: the modification signature that unsaved_changes compares,
// and the history position and text hash that recognise_saved uses.
void OFD_editeur::record_saved() {
  if (!current_) return;
  saved_signature_ = current_->modif_signature();
  saved_position_ = current_->history().position();
  saved_text_hash_ = chart_text_hash();
}

// The chart is written as .znt text into memory under its module name and hashed, so two charts
// that serialise the same give the same hash; current_ must be set.
std::size_t OFD_editeur::chart_text_hash() const {
  std::ostringstream text;
  current_->put_znt(text, current_->mon_nom_module());
  return std::hash<std::string>()(text.str());
}

// When the signature differs but the history is back at the saved position and the chart's text
// hashes as it did when saved, the current signature is adopted as saved. Example: an edit undone
// by Und leaves the same text, so the title loses its star.
void OFD_editeur::recognise_saved() {
  if (!current_ || !unsaved_changes() || current_->history().position() != saved_position_)
    return;
  if (chart_text_hash() == saved_text_hash_) saved_signature_ = current_->modif_signature();
}

// Returns true when the caller may go on and replace or leave the chart: it had no unsaved
// changes, it was saved, or its changes were given up.
bool OFD_editeur::settle_unsaved() {
  if (!unsaved_changes()) {
    chart_saved_or_discarded();
    return true;
  }
  const String path = chart_path();
  // The question names the file, or the module when the chart has no file; with neither, the name
  // is left out.
  const String name = path.empty() ? current_->mon_nom_module() : base_name(path);
  const String question = "The chart" + (name.empty() ? String() : " \"" + name + "\"") +
                          " has unsaved changes.\nSave them before going on?";
  // Escape answers Cancel, Enter Save, "d" Discard; laid out right to left.
  switch (fl_show_Schoice(question, "Cancel", "&Save", "&Discard")) {
    case 1: return save_chart(true);  // a failed save discards nothing
    // Discard removes only the recovery file; the chart stays in memory until the caller replaces
    // it.
    case 2: chart_saved_or_discarded(); return true;
    default: return false;
  }
}

// Example: a changed chart from "/d/a.znt" gives "zentix - a.znt *"; a chart never saved and
// unchanged gives "zentix".
String OFD_editeur::title_text() const {
  String title = "zentix";
  const String path = chart_path();
  if (!path.empty()) title += " - " + base_name(path);
  if (unsaved_changes()) title += " *";
  return title;
}

void OFD_editeur::update_title() {
  const String title = title_text();
  // The label is copied only when it changes, since this runs after every pass of the loop.
  if (!window_->label() || title != window_->label()) window_->copy_label(title.c_str());
}

// The key handler and the navigation listener are removed only when this editor installed them, so
// another editor's handler is left alone.
void OFD_editeur::finish() {
  running_ = false;
  Fl::remove_timeout(recovery_timer, this);
  recovery_armed_ = false;
  if (keyed_editor == this) {
    Fl::remove_handler(key_handler);
    keyed_editor = nullptr;
    set_navigation_listener(nullptr);
  }
  window_->hide();
}

// A menu reports the code of its last pick. Run code 2 is tested before the plain Run test, so
// Arrange never falls through to simulate, while the Simulate item and the Sim button both
// simulate.
void OFD_editeur::dispatch(Fl_Widget *fired) {
  if (fired == window_.get()) {
    quit_command();
  } else if (fired == file_menu_) {
    file_command(menu_code(file_menu_));
  } else if (fired == io_menu_) {
    io_command(menu_code(io_menu_));
  } else if (fired == types_menu_) {
    if (menu_code(types_menu_) == 1) types_command();
  } else if (fired == check_menu_) {
    check_command(menu_code(check_menu_));
  } else if (fired == run_menu_ && menu_code(run_menu_) == 2) {
    arrange();
  } else if (fired == simulate_ || fired == run_menu_) {
    simulate();
  } else if (fired == zoom_out_) {
    zoom(-1);
  } else if (fired == zoom_in_) {
    zoom(+1);
  } else if (fired == undo_) {
    undo();
  } else if (fired == redo_) {
    redo();
  } else if (fired == hscroll_) {
    scroll_horizontally();
  } else if (fired == vscroll_) {
    scroll_vertically();
  } else {
    // Mode buttons are matched by the mode they serve, 1 to 4.
    for (int m = 1; m <= 4; ++m)
      if (fired == mode_button(m)) select_mode(m);
  }
}

// ---------------------------------------------------------------------------
// File menu

void OFD_editeur::file_command(int code) {
  // Example: code 4 (New Orvane) gives new_chart(2), the Orvane kind of model_label_text.
  if (code >= code_new_first && code <= code_new_last) {
    new_chart(code - code_new_first);
  } else if (code == code_name) {
    name_chart();
  } else if (code == code_load) {
    load_command();
  } else if (code == code_save) {
    save_command();
  } else if (code == code_save_as) {
    save_as_command();
  } else if (code >= code_recent_first && code < code_recent_first + recent_chart_count) {
    open_recent(code - code_recent_first);
  } else if (code == code_xfig) {
    export_chart("save xfig file", "*.fig", ".fig", &visusynccharts::export_xfig);
  } else if (code == code_inkscape) {
    export_chart("save inkscape file", "*.svg", ".svg", &visusynccharts::export_inkscape);
  } else if (code >= code_change_first && code <= code_change_last) {
    // Example: code 28 gives change_model(2).
    change_model(code - code_change_first);
  } else if (code == code_about) {
    fl_show_Smessages("zentix: SyncCharts editor\nversion " + version_);
  } else if (code == code_quit) {
    quit_command();
  } else {
    // Codes that are no command, such as a submenu title, are reported on the error stream.
    std::cerr << "anormalement trouve: " << code << std::endl;
  }
}

void OFD_editeur::load_command() {
  // Unsaved changes are settled before the chooser opens; a refusal leaves everything as it was.
  if (!settle_unsaved()) return;
  load(nullptr, scales[default_zoom]);
}

void OFD_editeur::open_recent(int i) {
  // Hidden entries cannot be picked, but the index is checked against recent_ all the same.
  if (i < 0 || i >= static_cast<int>(recent_.size())) return;
  if (!settle_unsaved()) return;
  // Copied, not referenced: a successful load refreshes the recent menu, which reassigns recent_
  // while the path is still in use.
  const String path = recent_[i];
  load(path.c_str(), scales[default_zoom]);
}

void OFD_editeur::refresh_recent_menu() {
  recent_ = recent_charts();
  // The entries are changed in place, so their indexes, and with them the menu codes, stay fixed.
  Fl_Menu_Item *items = const_cast<Fl_Menu_Item *>(file_menu_->menu());
  if (!items) return;
  for (int i = 0; i < recent_chart_count; ++i) {
    // Entry index of Recent/(i+1): code minus one, so i 0 is entry 11.
    Fl_Menu_Item &item = items[code_recent_first - 1 + i];
    if (i < static_cast<int>(recent_.size())) {
      const String &path = recent_[i];
      // The file name first, then its folder; "&" would underline.
      String label = base_name(path) + "   (" + directory_of(path) + ")";
      // The toolkit reads '&' as an underline marker, so each is doubled to show as itself.
      label = substitute_char(label, '&', "&&");
      file_menu_->replace(code_recent_first - 1 + i, label.c_str());
      item.show();
    } else {
      item.hide();
    }
  }
  Fl_Menu_Item &title = items[code_recent - 1];
  // With no recent chart the Recent submenu is greyed out rather than opening empty.
  if (recent_.empty())
    title.deactivate();
  else
    title.activate();
}

void OFD_editeur::new_chart(int kind) {
  // Unsaved changes are settled first; Cancel leaves the current chart in place.
  if (!settle_unsaved()) return;
  drop_current();
  current_ = std::make_unique<visusynccharts>();
  current_->def_modele(kind);
  show_model(kind);
  // The new chart starts at the default zoom, whatever the old one used.
  scale_ = scales[default_zoom];
  add_visusynccharts(current_.get(), scale());
  change_menu_IO(kind);
  // The default types go in before record_saved, so they are part of the saved baseline and a
  // fresh chart shows no star.
  add_default_types(kind);
  change_menu_check(kind);
  // Recorded last, after every change the new chart gets here.
  record_saved();
}

void OFD_editeur::name_chart() {
  if (!current_) return;
  // The blank chart has no module to name.
  if (current_->mon_modele() == -1) {
    fl_show_Smessage3("", "CREATE OR LOAD AN AUTOMATON FIRST!", "");
    return;
  }
  const String name = fl_show_Sinput("New module name", current_->mon_nom_module());
  // An empty answer or the same name changes nothing and adds no history step.
  if (name.empty() || name == current_->mon_nom_module()) return;  // no edit
  // A name the chart file cannot store would make the saved chart unloadable.
  if (!znt_storable_name(name)) {
    fl_show_Smessage3("", znt_name_problem(name), "");
    return;
  }
  // The name is changed through a copy of the tables, replaced with the chart's history passed in,
  // so the rename goes through the same path as other table edits.
  chart_tables tables = read_tables(*current_);
  tables.module_name = name;
  replace_tables(*current_, current_->history(), tables);
}

// A chart is ready when it exists and its initialisation is correct; save and export do nothing
// otherwise.
bool OFD_editeur::chart_ready() const { return current_ && current_->correct_initialisation(); }

bool OFD_editeur::save_command() { return save_chart(true); }

bool OFD_editeur::save_as_command() { return save_chart(false); }

// Saving to the chart's own file (the file it was loaded from or last saved
// to, under its ".znt" name) asks nothing; the chooser opens for Save As and
// for a chart never saved, in the chart's folder (the working folder for a
// chart never saved) with its file name proposed. Another existing file is
// replaced only when the user says so.
bool OFD_editeur::save_chart(bool own_path) {
  // A chart that is not ready is not saved and the call returns false, which settle_unsaved passes
  // on as a refusal to go on.
  if (!chart_ready()) return false;
  const String module = current_->mon_nom_module();
  String own;
  const String current_path = chart_path();
  // A chart loaded from an old ".sct" file is saved under the ".znt" name: "/d/a.sct" becomes
  // "/d/a.znt", never overwriting the old file.
  if (!current_path.empty())
    own = ends_with(current_path, ".sct") ? supress_filename_extension(current_path) + ".znt"
                                          : current_path;
  // Save As always clears the path, so the chooser opens even for a chart with a file.
  String path = own_path ? own : String();
  if (path.empty()) {
    path = fl_show_Sfile_chooser("save znt file", "*.znt",
                                 own.empty() ? module + ".znt" : absolute_path(own));
    if (path.empty()) return false;
    const String target = chart_save_path(path);
    // The user is asked only when the chosen target is not the chart's own file and already
    // exists; saving onto the own file needs no confirmation.
    if (absolute_path(target) != absolute_path(own) && access(target.c_str(), F_OK) == 0 &&
        !confirm_replace(target))
      return false;
  }
  const String written = chart_save_path(path);
  // The chooser's path goes to sauve, while written, the path from chart_save_path, is what the
  // chart remembers, reports and lists as recent.
  if (!current_->sauve(path, module)) {
    report_not_written(written);
    return false;
  }
  // The path is stored and the baseline recorded only after a good write, so a failed save leaves
  // the chart unsaved.
  current_->set_chart_path(written);
  record_saved();
  chart_saved_or_discarded();
  if (remember_recent_chart(written)) refresh_recent_menu();
  // Model 2 (Orvane) also writes an ".ov" file next to the chart; a failure there is reported but
  // the chart save still counts as done.
  if (current_->mon_modele() == 2) {
    const String ov = supress_filename_extension(path) + ".ov";
    if (!current_->export_ov(ov, module)) report_not_written(ov);
  }
  return true;
}

// Escape and Cancel keep the file.
bool OFD_editeur::confirm_replace(const String &path) {
  // fl_show_Schoice's answer 1 is "Replace"; Cancel (0) and Escape keep the file.
  return fl_show_Schoice("The file \"" + base_name(path) +
                             "\" already exists.\nReplace it with this chart?",
                         "Cancel", "Replace", "") == 1;
}

// The chart is in its file or the user gave up its changes: the recovery
// file has nothing more to keep.
void OFD_editeur::chart_saved_or_discarded() {
  // The timer is stopped and the recovery file removed, but only one this process wrote;
  // recovery_written_ is reset so a later change writes a fresh one.
  Fl::remove_timeout(recovery_timer, this);
  recovery_armed_ = false;
  if (recovery_written_) remove_recovery();
  recovery_written_ = false;
}

// A save or export that did not reach its file must not pass for done.
void OFD_editeur::report_not_written(const String &path) {
  // The reason comes from last_write_error, so the message says why the file could not be written.
  fl_show_Smessage3("", "FILE NOT WRITTEN: " + path + ": " + last_write_error(), "");
}

// exporter picks the export method of visusynccharts; both exports take the path and the module
// name.
void OFD_editeur::export_chart(const char *title, const char *pattern, const char *extension,
                               bool (visusynccharts::*exporter)(const String &, const String &)) {
  if (!chart_ready()) return;
  const String module = current_->mon_nom_module();
  // Beside the chart when it has a file.
  const String folder = directory_of(chart_path());
  // Example: chart "/d/a.znt" with module M proposes "/d/M.svg" (absolute); with a bare "a.znt"
  // the folder is empty and "." stands for the working folder; a chart never saved gets just
  // "M.svg".
  const String proposed = chart_path().empty() ? module + extension
                                               : absolute_path(folder.empty() ? String(".") : folder) +
                                                     "/" + module + extension;
  const String path = fl_show_Sfile_chooser(title, pattern, proposed);
  // A cancelled chooser gives an empty path and nothing is exported.
  if (!path.empty() && !(current_.get()->*exporter)(path, module)) report_not_written(path);
}

void OFD_editeur::change_model(int kind) {
  if (!current_) return;
  // The checkpoint holds the tables from before the change and commit records the change as one
  // history step, so Und restores the old kind and its tables together.
  edit_checkpoint checkpoint(*current_);
  checkpoint.tables();
  current_->def_modele(kind);
  // The connectivity is recomputed for the new kind before the menus follow it.
  current_->update_simple_connexite();
  show_model(kind);
  change_menu_IO(kind);
  add_default_types(kind);
  change_menu_check(kind);
  checkpoint.commit(*current_, current_->history());
}

bool OFD_editeur::load(const char *path, int scale) {
  String file;
  // A given path is used as is; without one the chooser opens.
  if (path) {
    file = path;
  } else {
    // In the current chart's folder, when it has one.
    const String folder = directory_of(chart_path());
    // The chooser starts in the current chart's folder (the working folder when that is empty);
    // with no chart path nothing is proposed.
    const String proposed =
        chart_path().empty() ? String() : absolute_path(folder.empty() ? String(".") : folder) + "/";
    file = fl_show_Sfile_chooser("znt file selection", "*.znt", proposed);
    if (file.empty()) return false;
  }
  // ".sct" files are still read, after a warning about the extension change.
  if (ends_with(file, ".sct"))
    fl_show_Smessage3("BE CAREFUL !", "Due to problems of transmissions with some mailer systems,",
                      "the extension of zentix files has changed to \".znt\". The old \".sct\" "
                      "extension is accepted yet ...");
  // The chart is parsed on its own first: the current one goes only when the
  // new one is there.
  load_result result;
  // On failure the current chart stays whole: it is dropped only once the new chart is parsed and
  // accepted.
  std::unique_ptr<visusynccharts> loaded = parse_visusynccharts(file, &result);
  if (!loaded) {
    // Any failure other than bad content, such as a missing or unreadable file, is reported as not
    // found; bad content shows the parser's located message when there is one.
    if (result.failure != load_failure::content)
      fl_show_Smessage3("", "FILE NOT FOUND!", "");
    else if (!result.message.empty())  // the located error: path:line: message
      fl_show_Smessage3("", result.message, "");
    else
      fl_show_Smessage3("", "ERROR about loading file : " + file, "");
    return false;
  }
  // An encapsulated automaton is refused after parsing; the current chart is kept.
  if (loaded->encapsulated()) {
    fl_show_Smessage3("", "ENCAPSULATED AUTOMATON!\nloading operation rejected...", "");
    return false;
  }
  drop_current();
  current_ = std::move(loaded);
  // The loaded tables stay as read: no predefined type is added.
  const int kind = current_->mon_modele();
  // Attaching the sheet sets insert mode, so move mode is set after it; the other order would
  // leave insert mode.
  add_visusynccharts(current_.get(), scale);
  show_model(kind);
  current_->change_mode(visusynccharts::mode_move);
  set_mode_button(visusynccharts::mode_move);
  change_menu_IO(kind);
  change_menu_check(kind);
  // The path is set before record_saved, so the title and the save path both follow the loaded
  // file.
  current_->set_chart_path(file);
  record_saved();
  // The recent menu is rebuilt only when remember_recent_chart says the list changed.
  if (remember_recent_chart(file)) refresh_recent_menu();
  update_scrollbars();
  return true;
}

// ---------------------------------------------------------------------------
// Placing charts, menus by model kind

void OFD_editeur::sheet_rectangle(int &x, int &y, int &w, int &h) const {
  // The placeholder box's current geometry, which follows window resizes.
  x = sheet_area_->x();
  y = sheet_area_->y();
  w = sheet_area_->w();
  h = sheet_area_->h();
}

// Attaches the view's sheet over the sheet area at the given scale and starts in insert mode, with
// the matching mode button set; callers that want another mode change it afterwards.
void OFD_editeur::add_visusynccharts(visusynccharts *view, int scale) {
  int x, y, w, h;
  sheet_rectangle(x, y, w, h);
  scale_ = scale;
  view->fl_add_visusynccharts(window_.get(), x, y, w, h, 50, scale);
  view->change_scale(scale);
  view->change_mode(visusynccharts::mode_insert);
  view->xforms_redraw(scale);
  set_mode_button(visusynccharts::mode_insert);
}

void OFD_editeur::drop_current() {
  // Destroying the chart takes its sheet out of the window; the window's resizable is set back and
  // the whole window redrawn.
  current_.reset();
  window_->resizable(sheet_area_);
  window_->redraw();
}

void OFD_editeur::show_model(int kind) {
  model_label_->label(model_label_text(kind));
  model_label_->redraw();
}

// setonly sets this radio button and clears the other three.
void OFD_editeur::set_mode_button(int mode) { mode_button(mode)->setonly(); }

// The I/O menu's entries are replaced whole; unknown kinds get the no-model entries.
void OFD_editeur::change_menu_IO(int kind) {
  io_menu_->clear();
  if (!known_kind(kind)) {
    io_menu_->add(initial_io_items);
    return;
  }
  io_menu_->add(kind_menus[kind].io_items);
}

void OFD_editeur::add_default_types(int kind) {
  if (!current_ || !known_kind(kind)) return;
  // Types are added to the current chart through add_type, one per entry; kind 2 adds none.
  for (const char *type : kind_menus[kind].default_types) current_->add_type(type);
}

void OFD_editeur::change_menu_check(int kind) {
  check_menu_->clear();
  // Kinds 0 and 1 get three items; every other kind, -1 included, also gets "IO Run", four items
  // in all.
  check_menu_->add(kind == 0 || kind == 1 ? " IO and other signals | Determinism | Verify "
                                          : " IO and other signals | Determinism | IO Run | Verify ");
}

// ---------------------------------------------------------------------------
// I/O, Types and Check menus

void OFD_editeur::io_command(int position) {
  if (!current_) {
    std::cerr << "internal error: instance devrait etre defini ..." << std::endl;
    return;
  }
  // Nothing runs for a chart whose initialisation is not correct, such as the blank chart.
  if (!current_->correct_initialisation()) return;
  const int kind = current_->mon_modele();
  // Example: kind 0's menu is Inputs, Outputs, Constants, so its position 3 is sent to case 6, the
  // constants handler.
  if (kind == 0 && position == 3) position = 6;  // its third item is "Constants"
  switch (position) {
    case 1: current_->inputs_handling(); break;
    case 2: current_->outputs_handling(); break;
    case 3: current_->locals_handling(); break;
    case 4: current_->progs_handling(); break;
    case 5: current_->functions_handling(); break;
    case 6: current_->constants_handling(); break;
    case 7:
      // Position 7 is "Pres" for kind 2 and "Variables" for kind 3.
      if (kind == 2)
        current_->pres_handling();
      else
        current_->variables_handling();
      break;
    case 8: current_->sensors_handling(); break;
    default: break;
  }
}

void OFD_editeur::types_command() {
  if (!current_) {
    std::cerr << "internal error: instance devrait etre defini ..." << std::endl;
    return;
  }
  if (current_->correct_initialisation()) current_->types_handling();
}

void OFD_editeur::check_command(int position) {
  if (!current_) {
    std::cerr << "internal error: instance devrait etre defini ..." << std::endl;
    return;
  }
  if (!current_->correct_initialisation()) return;
  // Verify is the last item, whatever the kind.
  if (position == check_menu_->size() - 1) return verify_command();
  String report;
  int clean = 0;
  switch (position) {
    case 1: clean = current_->test_exclusion_ES_et_coherence_type_definition_pre(report); break;
    // Runs are searched with the chart's path, as Simulate does.
    case 2: clean = test_determinism_with_runs(*current_, chart_path(), report); break;
    // Only reachable in the four-item menu, where position 3 is "IO Run".
    case 3: clean = current_->test_external_progs_io(report, directory_of(chart_path())); break;
    default: return;
  }
  // A nonzero result means no error; otherwise the report is shown in a wide message box.
  if (clean)
    fl_show_Smessages("No error detected ...");
  else
    fl_show_Sbigmessages(report, 80);
}

// ---------------------------------------------------------------------------
// Zoom, scrolling, undo, modes

// Around the pointer when it is over the sheet (a key pressed there), else
// around the middle of the sheet (a button clicked).
void OFD_editeur::zoom(int step) {
  // The toggle button the click pressed is released, so it does not stay down.
  Fl_Button *pressed = step < 0 ? zoom_out_ : zoom_in_;
  pressed->value(0);
  int x, y, w, h;
  sheet_rectangle(x, y, w, h);
  int px = Fl::event_x(), py = Fl::event_y();
  // Outside the sheet the pointer is replaced by the sheet's centre, e.g. (10 + 950 / 2, 60 + 500
  // / 2) = (485, 310) for the initial layout.
  if (px < x || px >= x + w || py < y || py >= y + h) {
    px = x + w / 2;
    py = y + h / 2;
  }
  zoom_at(next_zoom_scale(scale_, step), px, py);
}

// The view zooms around (px, py), and scale_ then takes the scale the view really has. Without a
// chart scale_ only takes the requested scale clamped to the allowed range.
void OFD_editeur::zoom_at(int scale, int px, int py) {
  if (current_) {
    zoom_view_at(*current_, scale, px, py);
    scale_ = current_->mon_echelle();
    current_->xforms_redraw(scale_);
  } else {
    scale_ = std::clamp(scale, min_view_scale, max_view_scale);
  }
  update_scrollbars();
  redraw_scrollbars();
}

void OFD_editeur::fit() {
  if (!current_) return;
  fit_view(*current_);
  // fit_view picks its own scale, so scale_ is read back from the view.
  scale_ = current_->mon_echelle();
  update_scrollbars();
}

void OFD_editeur::after_navigation() {
  // Keeps scale_ equal to the view's scale after navigation outside these controls.
  if (current_) scale_ = current_->mon_echelle();
  update_scrollbars();
}

void OFD_editeur::scroll_horizontally() {
  if (current_) {
    // The scrollbar's value is the sheet's scroll offset in pixels; the view is moved, then
    // redrawn at the current scale.
    current_->xforms_hslide(static_cast<int>(hscroll_->value()));
    current_->xforms_redraw(scale());
  }
  update_scrollbars();
}

void OFD_editeur::scroll_vertically() {
  if (current_) {
    current_->xforms_vslide(static_cast<int>(vscroll_->value()));
    current_->xforms_redraw(scale());
  }
  update_scrollbars();
}

void OFD_editeur::redraw_scrollbars() {
  for (Fl_Scrollbar *s : {vscroll_, hscroll_}) s->redraw();
}

// Each scrollbar spans the chart (with a margin) and the part shown, and
// its knob is the part shown.
void OFD_editeur::update_scrollbars() {
  // Without a sheet, or while it has no size, both scrollbars return to the empty 0-to-1 range.
  OFL_feuille *sheet = current_ ? current_->ma_feuille() : nullptr;
  if (!sheet || sheet->w() <= 0 || sheet->h() <= 0) {
    for (Fl_Scrollbar *s : {vscroll_, hscroll_}) s->value(0, 1, 0, 1);
    return;
  }
  const chart_box extent = chart_extent(*current_);
  const int s = current_->mon_echelle(), margin = 20;
  // The range spans the part shown and the chart, scaled, with a 20-pixel margin. Example: offset
  // 100, shown 950, chart from 2 to 40 at scale 20: first = min(100, 40 - 20) = 20, last =
  // max(1050, 800 + 20) = 1050, so the range runs 1030 pixels from 20.
  auto place = [&](Fl_Scrollbar *bar, double low, double high, int offset, int shown) {
    int first = offset, last = offset + shown;
    if (!extent.empty) {
      first = std::min(first, static_cast<int>(std::floor(low * s)) - margin);
      last = std::max(last, static_cast<int>(std::ceil(high * s)) + margin);
    }
    // The scrollbar is reset only when its position, start or knob size differs, since this runs
    // after every pass.
    if (bar->value() != offset || bar->minimum() != first || bar->slider_size() * (last - first) != shown) {
      bar->value(offset, shown, first, last - first);
      // An arrow click moves one chart unit, the scale in pixels, and at least one pixel.
      bar->linesize(std::max(s, 1));
    }
  };
  place(hscroll_, extent.left, extent.right, current_->mon_hscroll(), sheet->w());
  place(vscroll_, extent.top, extent.bottom, current_->mon_vscroll(), sheet->h());
}

void OFD_editeur::update_status() {
  // The blank chart (model -1) gets the start hint rather than its mode's help.
  const char *text = mode_help(current_ && current_->mon_modele() != -1 ? current_->mon_mode() : -1);
  if (!status_->label() || String(status_->label()) != text) status_->label(text);
}

// ---------------------------------------------------------------------------
// Keys that no widget took: fit, zoom with Ctrl+=, New with Ctrl+N.

int OFD_editeur::key_handler(int event) {
  // The handler sees only events no widget used; FL_SHORTCUT is how such keys arrive. It returns 1
  // when the key was taken.
  if (event != FL_SHORTCUT || !keyed_editor) return 0;
  return keyed_editor->handle_key() ? 1 : 0;
}

// The command runs at the next pass of the loop, outside the toolkit's
// event delivery (New replaces the sheet that may be receiving events).
bool OFD_editeur::handle_key() {
  // Not while a dialog is up, nor for another window's keys.
  if (Fl::modal() || !window_->shown() || Fl::first_window() != window_.get()) return false;
  const int key = Fl::event_key();
  const bool ctrl = Fl::event_state(FL_CTRL) != 0;
  const bool plain = !Fl::event_state(FL_CTRL | FL_ALT | FL_META);
  // Ctrl+= and the keypad keys are taken here: Ctrl++ and Ctrl+- are the zoom buttons' own
  // shortcuts.
  if ((plain && key == 'f') || (ctrl && key == '0'))
    pending_key_ = key_fit;
  else if (ctrl && (key == '=' || key == FL_KP + '+'))
    pending_key_ = key_zoom_in;
  else if (ctrl && key == FL_KP + '-')
    pending_key_ = key_zoom_out;
  else if (ctrl && key == 'n')
    pending_key_ = key_new;
  else
    return false;
  // The pointer is kept for the command: it centres the zoom and places the New menu.
  key_x_ = Fl::event_x();
  key_y_ = Fl::event_y();
  return true;
}

void OFD_editeur::run_key_command() {
  const int command = pending_key_;
  // Cleared before the command runs, so a command that opens dialogs cannot run a second time on
  // the next pass.
  pending_key_ = key_none;
  switch (command) {
    case key_fit: fit(); break;
    case key_zoom_in:
    case key_zoom_out: {
      int x, y, w, h;
      sheet_rectangle(x, y, w, h);
      // As in zoom(): the pointer's position is used only when it was over the sheet.
      const bool inside = key_x_ >= x && key_x_ < x + w && key_y_ >= y && key_y_ < y + h;
      zoom_at(next_zoom_scale(scale_, command == key_zoom_in ? 1 : -1),
              inside ? key_x_ : x + w / 2, inside ? key_y_ : y + h / 2);
      break;
    }
    case key_new: {
      // The kinds of "New", as a menu at the pointer.
      Fl_Menu_Item kinds[5] = {};
      const char *const labels[] = {" basic automaton", " parallel automata", " Orvane",
                                    " SyncCharts"};
      for (int k = 0; k < 4; ++k) kinds[k].label(labels[k]);
      const Fl_Menu_Item *picked = kinds->popup(key_x_, key_y_, "New");
      // The picked item's index is the kind: 0 to 3, in model_label_text's order; no pick does
      // nothing.
      if (picked) new_chart(static_cast<int>(picked - kinds));
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Recovery

void OFD_editeur::arm_recovery_timer() {
  // The timer is added once per run of unsaved changes; recovery_armed_ keeps a second one from
  // being added.
  if (unsaved_changes()) {
    if (!recovery_armed_) {
      Fl::add_timeout(recovery_interval, recovery_timer, this);
      recovery_armed_ = true;
    }
  } else if (recovery_armed_ || recovery_written_) {
    // Back to what the file holds (by Und, for instance).
    chart_saved_or_discarded();
  }
}

// A static timer callback: data is the editor given to add_timeout. It repeats while changes stay
// unsaved, else it stops and says so.
void OFD_editeur::recovery_timer(void *data) {
  auto *editor = static_cast<OFD_editeur *>(data);
  editor->write_recovery_now();
  if (editor->unsaved_changes())
    Fl::repeat_timeout(recovery_interval, recovery_timer, data);
  else
    editor->recovery_armed_ = false;
}

void OFD_editeur::write_recovery_now() {
  // With no unsaved changes there is nothing to keep.
  if (!unsaved_changes()) return;
  const int signature = current_->modif_signature();
  // A recovery already written for the same signature is not written again.
  if (recovery_written_ && signature == recovery_signature_) return;
  if (write_recovery(*current_, chart_path())) {
    recovery_written_ = true;
    recovery_signature_ = signature;
  } else {
    std::cerr << "zentix: the recovery file could not be written: " << last_write_error()
              << std::endl;
  }
}

bool OFD_editeur::offer_recovery() {
  // Only the first recovery found is offered.
  const std::vector<znt_recovery> found = find_recoveries();
  if (found.empty()) return false;
  const znt_recovery &r = found.front();
  // Named by its file, else its module, else "never saved".
  const String name = r.own_path.empty() ? (r.module.empty() ? String("never saved") : r.module)
                                         : r.own_path;
  char when[64] = "";
  const std::time_t t = static_cast<std::time_t>(r.written);
  // If the time cannot be converted, when stays empty.
  if (std::tm *local = std::localtime(&t)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
  const String question = "zentix stopped with unsaved changes to the chart \"" + name +
                          "\" (kept at " + when + ").\nRestore them?";
  // Enter answers Restore, Escape Discard.
  if (fl_show_Schoice(question, "Discard", "Restore", "") != 1) {
    discard_recovery(r);
    return false;
  }
  std::unique_ptr<znt_tpen_fichier> chart = load_recovery(r);
  // An unreadable recovery is left in place and its path shown, so it is not lost.
  if (!chart) {
    fl_show_Smessage3("", "The recovered chart could not be read; it stays in " + r.chart_file, "");
    return false;
  }
  drop_current();
  current_ = std::make_unique<visusynccharts>(*chart);
  const int kind = current_->mon_modele();
  add_visusynccharts(current_.get(), scales[default_zoom]);
  show_model(kind);
  current_->change_mode(visusynccharts::mode_move);
  set_mode_button(visusynccharts::mode_move);
  change_menu_IO(kind);
  change_menu_check(kind);
  current_->set_chart_path(r.own_path);
  // Unsaved: the restored changes are not in the chart's file.
  saved_signature_ = current_->modif_signature() + 1;
  // No history position counts as saved, so recognise_saved cannot take the restored chart for
  // saved.
  saved_position_ = no_saved_position;
  // Kept by this process from now on, before the old files go.
  write_recovery_now();
  // The old files are removed only when this process's own recovery was written; otherwise they
  // stay.
  if (recovery_written_) discard_recovery(r);
  return true;
}

// Loads the chart into a simulator with the chart's folder, verifies it within a budget, marks the
// findings the simulator reproduces, then shows a report; any failure is shown and ends the
// command.
void OFD_editeur::verify_command() {
  zsim::Simulator sim;
  String error;
  const String folder = directory_of(chart_path());
  if (!sim.load(*current_, folder, error)) {
    fl_show_Smessages("The chart cannot be verified:\n" + error);
    return;
  }
  zver::Result r;
  if (!zver::verify_within_budget(*sim.compiled(), "", "", r)) {
    fl_show_Smessages("The chart cannot be verified:\n" + r.error);
    return;
  }
  zver::mark_reproduced(sim, r);
  const String base = chart_path().empty() ? String("chart") : supress_filename_extension(chart_path());
  // Trace files are written next to the chart only when it has a path; the report uses the base
  // name "chart" otherwise.
  if (!chart_path().empty()) zver::write_traces(*sim.compiled(), r, base);
  fl_show_Sbigmessages(zver::report(*sim.compiled(), r, base), 80);
  // Only the first finding with a trace is offered for replay: Close and a finished replay both
  // return.
  for (const zver::Finding &f : r.findings) {
    if (f.trace.empty()) continue;
    if (fl_show_Schoice("Replay in Simulate mode the trace of\n" + f.what + "?", "Close", "Simulate", "") != 1)
      return;
    OFD_simulate_panel panel(*current_, window_.get(), folder);
    panel.preset(f.trace);
    panel.activation();
    return;
  }
}

namespace {

// Scrolls a view, at its scale, to show a chart just laid out, whose
// drawing starts near the sheet's top-left corner: to that corner when the
// drawing fits the sheet's width; else around the leftmost of its topmost
// stars (a large automaton's first rows are centred over its widest one,
// leaving the top-left corner empty).
void show_laid_out_chart(visusynccharts &view) {
  // Example: sheet width 950, scale 20, leftmost top star at x 60: the scroll is lround(60 * 20 -
  // 475) = 725; when the drawing's right edge fits, the scroll stays 0.
  OFL_feuille *sheet = view.ma_feuille();
  const chart_box extent = chart_extent(view);
  const int scale = view.mon_echelle();
  int h = 0;
  if (sheet && !extent.empty && extent.right * scale > sheet->w()) {
    const znt_tpen_etat *states = view.ma_table_etats();
    auto top_of = [](const znt_tpen_etat &e) { return e.ma_posy() - e.mon_diametre() / 2; };
    double highest = HUGE_VAL, first_x = HUGE_VAL;
    for (int i = 0; i < view.nbr_etats(); ++i) highest = std::min(highest, top_of(states[i]));
    for (int i = 0; i < view.nbr_etats(); ++i)
      if (top_of(states[i]) < highest + 0.5) first_x = std::min(first_x, states[i].ma_posx());
    if (std::isfinite(first_x)) h = static_cast<int>(std::lround(first_x * scale - sheet->w() / 2.0));
  }
  // A negative offset is raised to 0; the view always returns to the top.
  view.xforms_hslide(std::max(0, h));
  view.xforms_vslide(0);
}

}  // namespace

// The new places go into the chart as one step of its history, which Und
// takes back whole.
void OFD_editeur::arrange() {
  // Without a chart nothing is laid out; a layout error is shown and the chart is left as it was.
  if (!current_) return;
  znt_layout layout;
  String error;
  if (!compute_layout(*current_, layout, error)) {
    fl_show_Smessage3("", "Arrange: " + error, "");
    return;
  }
  chart_arrangement places;
  // Layout entries map by their order to the chart's star and transition indexes.
  for (size_t s = 0; s < layout.stars.size(); ++s)
    places.stars.push_back({static_cast<int>(s), layout.stars[s].x, layout.stars[s].y});
  for (size_t t = 0; t < layout.transitions.size(); ++t) {
    const znt_layout::transition_shape &shape = layout.transitions[t];
    places.transitions.push_back({static_cast<int>(t), shape.points, shape.label_x, shape.label_y});
  }
  ::arrange(*current_, current_->history(), places);
  show_laid_out_chart(*current_);
  // Redrawn after the scroll moved, then the scrollbars follow the new extent.
  current_->xforms_redraw(scale());
  update_scrollbars();
}

void OFD_editeur::simulate() {
  if (!current_) return;
  // Runs are found as Check finds them: beside the chart first.
  OFD_simulate_panel panel(*current_, window_.get(), directory_of(chart_path()));
  panel.activation();
}

// Without a chart only the mode button changes.
void OFD_editeur::select_mode(int mode) {
  if (current_) current_->change_mode(mode);
}
