// The editor's main window and its polling command loop.
#include "editor/zentix_int_lien.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hor_Nice_Slider.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Nice_Slider.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <iostream>
#include <vector>

#include "editor/formspp.h"
#include "editor/simulate_panel.h"
#include "export/export_paths.h"
#include "model/znt_names.h"
#include "util/g_time.h"
#include "util/safe_write.h"

// ---------------------------------------------------------------------------
// Model kinds and menus

namespace {

const char *const file_items =
    "  New/ basic automaton |  New/ parallel automata |  New/ Orvane |  New/ SyncCharts "
    "|  Name |  Load  |  Save  |  Export graphical format/ Xfig |  Export graphical "
    "format/ Inkscape SVG|  Change model/ basic automaton |  Change model/ parallel automata "
    "|  Change model/ Orvane |  Change model/ SyncCharts |  About |  Quit  ";

// "File" menu codes (entry index + 1; submenu titles and ends take entries).
enum file_code {
  code_new_first = 2,
  code_new_last = 5,
  code_name = 7,
  code_load = 8,
  code_save = 9,
  code_xfig = 11,
  code_inkscape = 12,
  code_change_first = 15,
  code_change_last = 18,
  code_about = 20,
  code_quit = 21
};

const char *const initial_io_items = "  Inputs  |  Outputs ";

struct kind_menu {
  const char *io_items;
  std::vector<const char *> default_types;
};

const kind_menu kind_menus[] = {
    {"  Inputs  |  Outputs  | Constants  ", {"bool"}},
    {"  Inputs  |  Outputs  |  Locals", {"bool"}},
    {"  Inputs  |  Outputs |  Locals |  Runs  |  Methods |  Constants |  Pres ", {}},
    {"  Inputs  |  Outputs |  Locals |  Runs  |  Functions |  Constants |  Variables |  Sensors ",
     {"boolean", "integer", "float", "double", "string"}},
};

bool known_kind(int kind) { return kind >= 0 && kind <= 3; }

// The last component of a path.
String base_name(const String &path) {
  const String::size_type slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// The toolkit's menu pick code: index of the picked entry + 1 (0: none).
int menu_code(const Fl_Menu_Button *menu) { return menu->value() + 1; }

Fl_Menu_Button *menu_button(int x, int y, int w, int h, const char *label, const char *items) {
  Fl_Menu_Button *menu = new Fl_Menu_Button(x, y, w, h, label);
  menu->labelfont(FL_TIMES);
  menu->labelsize(12);
  // Every pick fires, also a pick of the item picked last time.
  menu->when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
  menu->add(items);
  return menu;
}

Fl_Button *button(int x, int y, const char *label, int type, int size, int shortcut) {
  Fl_Button *b = new Fl_Button(x, y, 30, 30, label);
  b->type(type);
  b->labelfont(FL_TIMES);
  b->labelsize(size);
  b->shortcut(shortcut);
  return b;
}

}  // namespace

const char *model_label_text(int kind) {
  static const char *const texts[] = {"Basic Automaton", "Parallel Automata", "Orvane",
                                      "SyncCharts"};
  return known_kind(kind) ? texts[kind] : "No model";
}

void fl_scale_set_slider_value(Fl_Slider *slider, double factor) {
  slider->value(slider->value() * factor);
}

// ---------------------------------------------------------------------------
// Window

const int OFD_editeur::scales[OFD_editeur::nb_scales] = {5, 8, 10, 15, 20, 25, 30, 40, 50};

void OFD_editeur::message_notifier::warning(const String &text) { fl_show_Smessages(text); }

OFD_editeur::OFD_editeur(int argc, char **argv, const String &version)
    : argc_(argc), argv_(argv), version_(version) {
  // The toolkit's own options (-display, -geometry, ...) come first.
  int i = 1;
  Fl::args(argc_, argv_, i);
  build_window();
  current_ = std::make_unique<visusynccharts>();
  current_->def_modele(-1);
  outer_notifier_ = set_notifier(&notifier_);
}

OFD_editeur::~OFD_editeur() {
  drop_edit_controls();
  set_notifier(outer_notifier_);
  // The chart first: its sheet leaves the window before it goes.
  current_.reset();
  window_.reset();
}

void OFD_editeur::build_window() {
  Fl_Group *outer = Fl_Group::current();
  Fl_Group::current(nullptr);
  window_ = std::make_unique<Fl_Window>(1000, 600);
  window_->box(FL_UP_BOX);
  window_->callback(window_callback, this);

  file_menu_ = menu_button(20, 20, 60, 30, "File", file_items);
  io_menu_ = menu_button(100, 20, 80, 30, "I/O", initial_io_items);
  types_menu_ = menu_button(200, 20, 70, 30, "Types", " Modify ");
  check_menu_ = menu_button(290, 20, 70, 30, "Check", " IO and other signals | Determinism ");

  zoom_out_ = button(380, 20, "-", FL_TOGGLE_BUTTON, 14, FL_CTRL + '-');
  zoom_in_ = button(420, 20, "+", FL_TOGGLE_BUTTON, 14, FL_CTRL + '+');
  undo_ = button(460, 20, "Und", FL_TOGGLE_BUTTON, 12, FL_CTRL + 'u');

  title_ = new Fl_Output(500, 20, 260, 30);
  title_->box(FL_FLAT_BOX);
  title_->color(49);
  title_->labelfont(FL_TIMES);
  title_->labelsize(12);
  title_->textfont(FL_TIMES);
  title_->textsize(12);
  title_->value(("zentix: Synccharts Editor  v. " + version_).c_str());  // copied

  // One group, so that exactly one mode button is set.
  Fl_Group *modes = new Fl_Group(740, 20, 850, 50);
  modes->box(FL_NO_BOX);
  const char *const mode_labels[] = {"Ins", "Edit", "Mov", "Del"};
  const int mode_keys[] = {'i', 'e', 'm', 'd'};
  for (int m = 0; m < 4; ++m)
    mode_[m] = button(740 + 30 * m, 20, mode_labels[m], FL_RADIO_BUTTON, 12, FL_CTRL + mode_keys[m]);
  modes->end();
  // Simulate mode: its own menu and button, left of the mode buttons.
  // Narrow, in the gaps the other widgets leave: the menu shows a play arrow.
  run_menu_ = menu_button(362, 20, 16, 30, "@>", " Simulate ");
  run_menu_->tooltip("Run");
  simulate_ = button(722, 20, "Sim", FL_NORMAL_BUTTON, 9, FL_CTRL + 'r');
  simulate_->size(18, 30);

  model_label_ = new Fl_Box(FL_ROUNDED_BOX, 870, 20, 120, 30, model_label_text(-1));
  model_label_->labelfont(FL_TIMES);
  model_label_->labelsize(14);
  model_label_->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);

  vslider_[0] = new Fl_Nice_Slider(960, 60, 20, 500);
  vslider_[0]->bounds(0, 1000);
  vslider_[1] = new Fl_Nice_Slider(980, 60, 20, 520);
  vslider_[1]->bounds(0, 10000);
  hslider_[0] = new Fl_Hor_Nice_Slider(10, 560, 950, 20);
  hslider_[0]->bounds(0, 1000);
  hslider_[1] = new Fl_Hor_Nice_Slider(10, 580, 970, 20);
  hslider_[1]->bounds(0, 10000);
  for (Fl_Slider *s : {vslider_[0], vslider_[1], hslider_[0], hslider_[1]}) s->value(0);

  build_edit_controls();
  window_->resizable(title_);
  window_->end();
  Fl_Group::current(outer);
}

// ---------------------------------------------------------------------------
// Command loop

void OFD_editeur::activation(const char *file) {
  start(file);
  while (running_) run_once();
  finish();
}

void OFD_editeur::start(const char *file) {
  zoom_ = default_zoom;
  window_->copy_label("zentix");
  window_->hotspot(window_.get());
  window_->show(argc_, argv_);
  if (current_) add_visusynccharts(current_.get(), scale());
  if (file) load(file, scales[default_zoom]);
  if (current_) record_saved();
  running_ = true;
  update_title();
}

void OFD_editeur::run_once() {
  Fl::check();
  if (Fl_Widget *fired = Fl::readqueue()) dispatch(fired);
  if (!window_->shown()) running_ = false;  // hidden by other means than a close request
  update_title();
  usleep(1000);
}

// The toolkit's default window callback hides the window on a close request
// and on Escape. Escape must not close the editor; a close request is queued
// like any fired widget and answered by the command loop, which asks first
// when there are unsaved changes.
void OFD_editeur::window_callback(Fl_Widget *w, void *) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  Fl_Widget::default_callback(w, nullptr);
}

void OFD_editeur::quit_command() {
  if (settle_unsaved()) running_ = false;
}

bool OFD_editeur::unsaved_changes() const {
  return current_ && current_->mon_modele() != -1 &&
         current_->modif_signature() != saved_signature_;
}

void OFD_editeur::record_saved() {
  if (current_) saved_signature_ = current_->modif_signature();
}

bool OFD_editeur::settle_unsaved() {
  if (!unsaved_changes()) return true;
  const String path = chart_path();
  const String name = path.empty() ? current_->mon_nom_module() : base_name(path);
  const String question = "The chart" + (name.empty() ? String() : " \"" + name + "\"") +
                          " has unsaved changes.\nSave them before going on?";
  // Escape answers Cancel, Enter Save, "d" Discard; laid out right to left.
  switch (fl_show_Schoice(question, "Cancel", "&Save", "&Discard")) {
    case 1: return save_chart(true);  // a failed save discards nothing
    case 2: return true;
    default: return false;
  }
}

String OFD_editeur::title_text() const {
  String title = "zentix";
  const String path = chart_path();
  if (!path.empty()) title += " - " + base_name(path);
  if (unsaved_changes()) title += " *";
  return title;
}

void OFD_editeur::update_title() {
  const String title = title_text();
  if (!window_->label() || title != window_->label()) window_->copy_label(title.c_str());
}

void OFD_editeur::finish() {
  running_ = false;
  window_->hide();
}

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
  } else if (fired == hslider_[0] || fired == hslider_[1]) {
    scroll_horizontally();
  } else if (fired == vslider_[0] || fired == vslider_[1]) {
    scroll_vertically();
  } else {
    for (int m = 1; m <= 4; ++m)
      if (fired == mode_button(m)) select_mode(m);
  }
}

// ---------------------------------------------------------------------------
// File menu

void OFD_editeur::file_command(int code) {
  if (code >= code_new_first && code <= code_new_last) {
    new_chart(code - code_new_first);
  } else if (code == code_name) {
    name_chart();
  } else if (code == code_load) {
    load_command();
  } else if (code == code_save) {
    save_chart(false);
  } else if (code == code_xfig) {
    export_chart("save xfig file", "*.fig", ".fig", &visusynccharts::export_xfig);
  } else if (code == code_inkscape) {
    export_chart("save inkscape file", "*.svg", ".svg", &visusynccharts::export_inkscape);
  } else if (code >= code_change_first && code <= code_change_last) {
    change_model(code - code_change_first);
  } else if (code == code_about) {
    fl_show_Smessages("zentix: SyncCharts editor\nversion " + version_);
  } else if (code == code_quit) {
    quit_command();
  } else {
    std::cerr << "anormalement trouve: " << code << std::endl;
  }
}

void OFD_editeur::load_command() {
  if (!settle_unsaved()) return;
  if (load(nullptr, scales[default_zoom])) zoom_ = default_zoom;
}

void OFD_editeur::new_chart(int kind) {
  if (!settle_unsaved()) return;
  drop_current();
  current_ = std::make_unique<visusynccharts>();
  current_->def_modele(kind);
  show_model(kind);
  zoom_ = default_zoom;
  add_visusynccharts(current_.get(), scale());
  change_menu_IO(kind);
  add_default_types(kind);
  change_menu_check(kind);
  record_saved();
}

void OFD_editeur::name_chart() {
  if (!current_) return;
  if (current_->mon_modele() == -1) {
    fl_show_Smessage3("", "CREATE OR LOAD AN AUTOMATON FIRST!", "");
    return;
  }
  const String name = fl_show_Sinput("New module name", current_->mon_nom_module());
  if (name.empty() || name == current_->mon_nom_module()) return;  // no edit
  // A name the chart file cannot store would make the saved chart unloadable.
  if (!znt_storable_name(name)) {
    fl_show_Smessage3("", znt_name_problem(name), "");
    return;
  }
  chart_tables tables = read_tables(*current_);
  tables.module_name = name;
  replace_tables(*current_, current_->history(), tables);
}

bool OFD_editeur::chart_ready() const { return current_ && current_->correct_initialisation(); }

// The chart's own file is proposed (the file it was loaded from or last
// saved to, under its ".znt" name); the module name in the working directory
// only for a chart never saved.
bool OFD_editeur::save_chart(bool own_path) {
  if (!chart_ready()) return false;
  const String module = current_->mon_nom_module();
  String own;
  const String current_path = chart_path();
  if (!current_path.empty())
    own = ends_with(current_path, ".sct") ? supress_filename_extension(current_path) + ".znt"
                                          : current_path;
  String path = own_path ? own : String();
  if (path.empty())
    path = fl_show_Sfile_chooser("save znt file", "*.znt", own.empty() ? module + ".znt" : own);
  if (path.empty()) return false;
  const String written = chart_save_path(path);
  if (!current_->sauve(path, module)) {
    report_not_written(written);
    return false;
  }
  current_->set_chart_path(written);
  record_saved();
  if (current_->mon_modele() == 2) {
    const String ov = supress_filename_extension(path) + ".ov";
    if (!current_->export_ov(ov, module)) report_not_written(ov);
  }
  return true;
}

// A save or export that did not reach its file must not pass for done.
void OFD_editeur::report_not_written(const String &path) {
  fl_show_Smessage3("", "FILE NOT WRITTEN: " + path + ": " + last_write_error(), "");
}

void OFD_editeur::export_chart(const char *title, const char *pattern, const char *extension,
                               bool (visusynccharts::*exporter)(const String &, const String &)) {
  if (!chart_ready()) return;
  const String module = current_->mon_nom_module();
  const String path = fl_show_Sfile_chooser(title, pattern, module + extension);
  if (!path.empty() && !(current_.get()->*exporter)(path, module)) report_not_written(path);
}

void OFD_editeur::change_model(int kind) {
  if (!current_) return;
  edit_checkpoint checkpoint(*current_);
  checkpoint.tables();
  current_->def_modele(kind);
  current_->update_simple_connexite();
  show_model(kind);
  change_menu_IO(kind);
  add_default_types(kind);
  change_menu_check(kind);
  checkpoint.commit(*current_, current_->history());
}

bool OFD_editeur::load(const char *path, int scale) {
  String file;
  if (path) {
    file = path;
  } else {
    file = fl_show_Sfile_chooser("znt file selection", "*.znt", "");
    if (file.empty()) return false;
  }
  if (ends_with(file, ".sct"))
    fl_show_Smessage3("BE CAREFUL !", "Due to problems of transmissions with some mailer systems,",
                      "the extension of zentix files has changed to \".znt\". The old \".sct\" "
                      "extension is accepted yet ...");
  // The chart is parsed on its own first: the current one goes only when the
  // new one is there.
  load_result result;
  std::unique_ptr<visusynccharts> loaded = parse_visusynccharts(file, &result);
  if (!loaded) {
    if (result.failure != load_failure::content)
      fl_show_Smessage3("", "FILE NOT FOUND!", "");
    else if (!result.message.empty())  // the located error: path:line: message
      fl_show_Smessage3("", result.message, "");
    else
      fl_show_Smessage3("", "ERROR about loading file : " + file, "");
    return false;
  }
  if (loaded->encapsulated()) {
    fl_show_Smessage3("", "ENCAPSULATED AUTOMATON!\nloading operation rejected...", "");
    return false;
  }
  drop_current();
  current_ = std::move(loaded);
  // The loaded tables stay as read: no predefined type is added.
  const int kind = current_->mon_modele();
  add_visusynccharts(current_.get(), scale);
  show_model(kind);
  current_->change_mode(visusynccharts::mode_move);
  set_mode_button(visusynccharts::mode_move);
  change_menu_IO(kind);
  change_menu_check(kind);
  current_->set_chart_path(file);
  record_saved();
  return true;
}

// ---------------------------------------------------------------------------
// Placing charts, menus by model kind

void OFD_editeur::add_visusynccharts(visusynccharts *view, int scale) {
  view->fl_add_visusynccharts(window_.get(), 10, 60, 950, 500, 50, scale);
  view->change_scale(scale);
  view->change_mode(visusynccharts::mode_insert);
  view->xforms_redraw(scale);
  set_mode_button(visusynccharts::mode_insert);
}

void OFD_editeur::drop_current() {
  current_.reset();
  window_->resizable(title_);
  window_->redraw();
}

void OFD_editeur::show_model(int kind) {
  model_label_->label(model_label_text(kind));
  model_label_->redraw();
}

void OFD_editeur::set_mode_button(int mode) { mode_button(mode)->setonly(); }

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
  for (const char *type : kind_menus[kind].default_types) current_->add_type(type);
}

void OFD_editeur::change_menu_check(int kind) {
  check_menu_->clear();
  check_menu_->add(kind == 0 || kind == 1 ? " IO and other signals | Determinism "
                                          : " IO and other signals | Determinism | IO Run ");
}

// ---------------------------------------------------------------------------
// I/O, Types and Check menus

void OFD_editeur::io_command(int position) {
  if (!current_) {
    std::cerr << "internal error: instance devrait etre defini ..." << std::endl;
    return;
  }
  if (!current_->correct_initialisation()) return;
  const int kind = current_->mon_modele();
  if (kind == 0 && position == 3) position = 6;  // its third item is "Constants"
  switch (position) {
    case 1: current_->inputs_handling(); break;
    case 2: current_->outputs_handling(); break;
    case 3: current_->locals_handling(); break;
    case 4: current_->progs_handling(); break;
    case 5: current_->functions_handling(); break;
    case 6: current_->constants_handling(); break;
    case 7:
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
  String report;
  int clean = 0;
  switch (position) {
    case 1: clean = current_->test_exclusion_ES_et_coherence_type_definition_pre(report); break;
    case 2: clean = current_->test_determinisme(report); break;
    case 3: clean = current_->test_external_progs_io(report, directory_of(chart_path())); break;
    default: return;
  }
  if (clean)
    fl_show_Smessages("No error detected ...");
  else
    fl_show_Sbigmessages(report, 80);
}

// ---------------------------------------------------------------------------
// Zoom, scrolling, undo, modes

void OFD_editeur::zoom(int step) {
  Fl_Button *pressed = step < 0 ? zoom_out_ : zoom_in_;
  pressed->value(0);
  const int old = zoom_;
  zoom_ = std::clamp(zoom_ + step, 0, nb_scales - 1);
  if (zoom_ != old) {
    const double factor = static_cast<double>(scales[zoom_]) / scales[old];
    for (Fl_Slider *s : {vslider_[0], vslider_[1], hslider_[0], hslider_[1]})
      fl_scale_set_slider_value(s, factor);
  }
  if (current_) current_->xforms_redraw(scale());
  redraw_scrollbars();
}

void OFD_editeur::scroll_horizontally() {
  if (current_) {
    current_->xforms_hslide(static_cast<int>(hslider_[0]->value() + hslider_[1]->value()));
    current_->xforms_redraw(scale());
  }
  redraw_scrollbars();
}

void OFD_editeur::scroll_vertically() {
  if (current_) {
    current_->xforms_vslide(static_cast<int>(vslider_[0]->value() + vslider_[1]->value()));
    current_->xforms_redraw(scale());
  }
  redraw_scrollbars();
}

void OFD_editeur::redraw_scrollbars() {
  for (Fl_Slider *s : {vslider_[0], vslider_[1], hslider_[0], hslider_[1]}) s->redraw();
}

void OFD_editeur::simulate() {
  if (!current_) return;
  // Runs are found as Check finds them: beside the chart first.
  OFD_simulate_panel panel(*current_, window_.get(), directory_of(chart_path()));
  panel.activation();
}

void OFD_editeur::select_mode(int mode) {
  if (current_) current_->change_mode(mode);
}
