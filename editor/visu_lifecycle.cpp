// Life cycle of the chart view: construction, snapshot copies, placement of
// its sheet in a window, the preconditions of chart commands, saving and
// exports, and loading a chart file into a new view.
#include <iostream>

#include "chartfile/parse_znt.h"
#include "editor/formspp.h"
#include "editor/visu.h"
#include "editor/zentix_int_lien.h"
#include "export/export_paths.h"

visusynccharts::visusynccharts() = default;

visusynccharts::visusynccharts(const znt_tpen_fichier &document)
    : znt_tpen_fichier(document), star_counter_(static_cast<unsigned>(document.nbr_etats())) {}

// Snapshot copy: the document, the scale, the scroll offsets, the parent
// window, the star counter and the chart's file; no sheet, the other view
// fields as new.
visusynccharts::visusynccharts(const visusynccharts &other)
    : znt_tpen_fichier(other),
      scale_(other.scale_),
      hscroll_(other.hscroll_),
      vscroll_(other.vscroll_),
      window_(other.window_),
      star_counter_(other.star_counter_),
      path_(other.path_) {}

visusynccharts::~visusynccharts() {
  clear();
  fl_sup_visusynccharts();
}

void visusynccharts::clear() {
  star_counter_ = 0;
  mode_ = -1;
}

void visusynccharts::fl_add_visusynccharts(Fl_Window *window, int x, int y, int w, int h,
                                           int value, int scale) {
  window_ = window;
  if (sheet_) {
    Fl_Group *old_parent = sheet_->parent();
    if (old_parent) {
      if (old_parent->resizable() == sheet_) old_parent->resizable(nullptr);
      old_parent->remove(sheet_);
    }
    std::cerr << "in fl_add_visusyccharts(): remove internal_ob from "
              << static_cast<const void *>(old_parent) << std::endl;
    delete sheet_;
  }
  sheet_ = new OFL_feuille(x, y, w, h);
  sheet_->link(this);
  vision_.define(x, y, w, h, value);
  window->add(sheet_);
  window->resizable(sheet_);
  scale_ = scale;
}

void visusynccharts::fl_sup_visusynccharts() {
  if (!sheet_) return;
  if (Fl_Group *parent = sheet_->parent()) {
    // The window must not keep a pointer to the deleted sheet.
    if (parent->resizable() == sheet_) parent->resizable(nullptr);
    parent->remove(sheet_);
    parent->redraw();
  }
  delete sheet_;
  sheet_ = nullptr;
}

// The sheet draws the whole view (xforms_draw) when the toolkit redraws it.
void visusynccharts::xforms_redraw(int scale) {
  scale_ = scale;
  if (sheet_) sheet_->redraw();
}

int visusynccharts::correct_initialisation() {
  if (mon_modele() == -1) {
    fl_show_Smessage3("", "CREATE, CHANGE MODEL OR LOAD AN AUTOMATON FIRST!", "");
    return 0;
  }
  if (mon_nom_module().empty()) {
    fl_show_Smessage3("", "NAME THE AUTOMATON MODULE FIRST!", "");
    return 0;
  }
  return 1;
}

// The module name is set without renewing the signature: saving is no edit.
bool visusynccharts::sauve(const String &file_name, const String &module_name) {
  const String path = chart_save_path(file_name);
  String name = module_name;
  if (ends_with(name, ".znt")) name.erase(name.size() - 4);
  module_name_ = name;
  return put_znt(path, name);
}

bool visusynccharts::export_xfig(const String &file_name, const String &module_name) {
  return put_xfig(xfig_export_path(file_name), module_name);
}

bool visusynccharts::export_ov(const String &file_name, const String &module_name) {
  return put_ov(ov_export_path(file_name), module_name);
}

bool visusynccharts::export_inkscape(const String &file_name, const String &module_name) {
  return put_inkscape(inkscape_export_path(file_name), module_name);
}

std::unique_ptr<visusynccharts> parse_visusynccharts(const String &path, load_result *result) {
  std::unique_ptr<znt_tpen_fichier> document = parse_for_view(path, result);
  if (!document) return nullptr;
  return std::make_unique<visusynccharts>(*document);
}
