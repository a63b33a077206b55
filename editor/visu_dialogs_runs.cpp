// The runs dialog: external sub-charts, each read again from its chart file
// when the dialog is confirmed.
#include <FL/Enumerations.H>

#include <iostream>

#include "chartfile/parse_znt.h"
#include "editor/formspp.h"
#include "editor/visu_dialogs.h"
#include "model/znt_names.h"

namespace {

const char *const run_separator = " --> ";

template <class W>
W *plain(W *w) {
  w->labelfont(FL_TIMES);
  w->labelsize(12);
  return w;
}

String run_line(const String &module, const String &path, const String &file) {
  return module + run_separator + path + ":" + file;
}

String run_chart_path(const String &path, const String &file) { return path + "/" + file + ".znt"; }

}  // namespace

const char *const OFD_PROG_form::missing_mark = "  [missing]";

OFD_PROG_form::OFD_PROG_form(Fl_Window *parent, const String &title, int nb,
                             const znt_declaration_progs *table)
    : OFD_table_form(parent) {
  begin_form(660, 300, 400, title + " monitor", 60, 25);
  module_ = plain(new Fl_Input(100, 60, 250, 30, "Module name"));
  file_ = plain(new Fl_Input(100, 90, 250, 30, "File name"));
  path_ = plain(new Fl_Input(100, 120, 250, 30, "Path"));
  // Enter in any of the three adds the run; the focus goes back to the first.
  for (Fl_Input *input : {module_, file_, path_}) input->when(FL_WHEN_ENTER_KEY_ALWAYS);
  browse_ = plain(new Fl_Button(70, 160, 80, 40, "browse"));
  add_ = plain(new Fl_Button(170, 160, 80, 40, "add run"));
  del_ = plain(new Fl_Button(270, 160, 80, 40, "del run"));
  const int ok[4] = {120, 230, 40, 40}, cancel[4] = {240, 230, 60, 40}, list[4] = {400, 20, 250, 270};
  end_form(ok, cancel, list);
  for (int i = 0; i < nb; ++i) {
    String line = run_line(table[i].nom_module(), table[i].chemin(), table[i].nom_fichier());
    if (!parse_silently(run_chart_path(table[i].chemin(), table[i].nom_fichier())))
      line += missing_mark;
    list_->add(line.c_str());
  }
  original_.assign(table, table + nb);
}

void OFD_PROG_form::on_fired(Fl_Widget *w) {
  if (w == browse_) browse();
  if (w == add_ || w == module_ || w == file_ || w == path_) {
    module_->take_focus();
    add_run();
  }
  if (w == del_) delete_selected();
}

void OFD_PROG_form::browse() {
  // Proposing the working directory itself opens the selector there.
  String chosen = fl_show_Sfile_chooser("znt file selection", "*.znt", my_current_directory() + "/");
  if (chosen.empty()) return;
  int at = find(chosen, ".znt");
  if (at >= 0) chosen = my_before(chosen, at);
  String file;
  String directory = last_record(chosen, '/', file);
  if (!contains(chosen, "/")) {  // a bare file name lies in the working directory
    directory = my_current_directory();
    file = chosen;
  }
  fl_set_Sinput(path_, relative_directory_path(directory, ""));
  fl_set_Sinput(file_, file);
  // Reading a run's interface writes no load log beside its chart.
  std::unique_ptr<znt_tpen_fichier> chart =
      parse_for_view(chosen + ".znt", nullptr, load_log::none);
  fl_set_Sinput(module_, chart ? chart->mon_nom_module() : file);
}

void OFD_PROG_form::add_run() {
  String module = cancel_begin_end_spaces(input_text(module_));
  if (module.empty()) return;
  if (!checkvarname_with_pre_underscore(module)) {
    fl_show_Smessages("\"" + module + "\"\n is not a correct RUN name");
    return;
  }
  String file = clever_substitute_space(input_text(file_), '_');
  String path = cancel_begin_end_spaces(input_text(path_));
  if (file.empty()) file = module;
  // The chart file stores both as words; others come back changed or not at all.
  for (const String &name : {module, file})
    if (!znt_storable_name(name)) {
      fl_show_Smessages(znt_name_problem(name));
      return;
    }
  if (path.empty()) path = ".";
  String line = run_line(module, path, file);
  if (!add_line_if_new(line)) fl_show_Smessages("\"" + line + "\"\n is already defined...");
  module_->value("");
  file_->value("");
  path_->value("");
}

// Each line gives module, path and file; the run's interface is read from
// path/file.znt. A run of the table whose chart does not load now is kept as
// it was (stars keep it); a new line that cannot be read as a run, or whose
// chart does not load, is left out with a message.
void OFD_PROG_form::take_lines() {
  result_.clear();
  refreshed_ = false;
  std::vector<bool> used;
  for (String line : lines()) {
    const int shown = shown_index(line, used);
    if (ends_with(line, missing_mark)) line.erase(line.size() - String(missing_mark).size());
    int arrow = find(line, run_separator);
    if (arrow < 0) {
      std::cerr << "error in \"OFD_PROG_form::activation()\"" << std::endl;
      fl_show_Smessages("\"" + line + "\"\n is not a run line (module --> path:file)" +
                     "\n  cancelling in Run Table ...");
      continue;
    }
    String module = my_before(line, arrow);
    String place = my_after(line, arrow + 5);
    String path = ".", file = place;
    int colon = find(place, ":");
    if (colon >= 0) {
      path = my_before(place, colon);
      file = my_after(place, colon + 1);
    }
    String chart_path = run_chart_path(path, file);
    std::unique_ptr<znt_tpen_fichier> chart =
        parse_for_view(chart_path, nullptr, load_log::none);
    if (!chart) {
      if (shown >= 0) {
        result_.push_back(original_[shown]);
        continue;
      }
      fl_show_Smessages("Parsing Error about file: " + chart_path + " !\n  cancelling in Run Table ...");
      continue;
    }
    std::list<znt_declaration_variables> inputs(chart->ma_table_inputs(),
                                                chart->ma_table_inputs() + chart->nbr_inputs());
    std::list<znt_declaration_variables> outputs(chart->ma_table_outputs(),
                                                 chart->ma_table_outputs() + chart->nbr_outputs());
    // An interface that did not change keeps the record as it was (with its
    // sensors, which the chart file of a run does not give).
    if (shown >= 0 && original_[shown].my_inputs_list() == inputs &&
        original_[shown].my_outputs_list() == outputs) {
      result_.push_back(original_[shown]);
      continue;
    }
    if (shown >= 0) refreshed_ = true;
    result_.emplace_back(path, file, module, inputs, std::list<znt_declaration_variables>(), outputs);
  }
}
