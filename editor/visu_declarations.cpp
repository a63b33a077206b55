// The declaration commands of the view: each opens its dialog on the current
// table and, on "OK", replaces the table as one undo step.
#include <functional>
#include <vector>

#include "editor/visu.h"
#include "editor/visu_dialogs.h"

namespace {

// Runs form; on "OK" with a result that differs from the table, replaces
// table by the result, in order, and files the change as one step of history
// (with the stars that star_changes then changes). True when the table was
// replaced: "OK" without a change is no edit.
template <class Form, class T>
bool replace_on_ok(Form &form, znt_tpen_fichier &chart, std::vector<T> &table,
                   edit_history &history, const std::function<void()> &star_changes = {}) {
  if (form.activation() != 1 || !form.changed()) return false;
  edit_checkpoint checkpoint(chart);
  checkpoint.tables();
  if (star_changes)
    for (int i = 0; i < chart.nbr_etats(); ++i) checkpoint.star(i);
  auto result = form.value();
  table.assign(result.begin(), result.end());
  if (star_changes) star_changes();
  checkpoint.commit(chart, history);
  return true;
}

}  // namespace

void visusynccharts::inputs_handling() {
  OFD_IO_form form(window_, mon_modele(), "INPUTS", nbr_inputs(), ma_table_inputs(), nbr_types(),
                   ma_table_types());
  replace_on_ok(form, *this, inputs_, history_);
}

void visusynccharts::outputs_handling() {
  OFD_IO_form form(window_, mon_modele(), "OUTPUTS", nbr_outputs(), ma_table_outputs(), nbr_types(),
                   ma_table_types());
  replace_on_ok(form, *this, outputs_, history_);
}

void visusynccharts::locals_handling() {
  OFD_IO_form form(window_, mon_modele(), "LOCALS", nbr_locals(), ma_table_locals(), nbr_types(),
                   ma_table_types());
  replace_on_ok(form, *this, locals_, history_);
}

void visusynccharts::variables_handling() {
  OFD_IO_form form(window_, mon_modele(), "VARIABLES", nbr_variables(), ma_table_variables(),
                   nbr_types(), ma_table_types());
  replace_on_ok(form, *this, variables_, history_);
}

void visusynccharts::sensors_handling() {
  OFD_IO_form form(window_, mon_modele(), "SENSORS", nbr_sensors(), ma_table_sensors(), nbr_types(),
                   ma_table_types());
  replace_on_ok(form, *this, sensors_, history_);
}

void visusynccharts::types_handling() {
  OFD_TYPE_form form(window_, nbr_types(), ma_table_types());
  replace_on_ok(form, *this, types_, history_);
}

void visusynccharts::functions_handling() {
  OFD_FUNCTION_form form(window_, mon_modele(), nbr_functions(), ma_table_functions(), nbr_types(),
                         ma_table_types());
  replace_on_ok(form, *this, functions_, history_);
}

void visusynccharts::constants_handling() {
  OFD_CONSTANT_form form(window_, mon_modele(), nbr_constants(), ma_table_constants(), nbr_types(),
                         ma_table_types());
  replace_on_ok(form, *this, constants_, history_);
}

void visusynccharts::pres_handling() {
  OFD_PRE_form form(window_, nbr_pres(), ma_table_pres(), nbr_inputs(), ma_table_inputs(),
                    nbr_outputs(), ma_table_outputs(), nbr_locals(), ma_table_locals(),
                    nbr_constants(), ma_table_constants());
  replace_on_ok(form, *this, pres_, history_);
}

// Stars refer to runs by index: after the table is replaced, each old run
// moves to the index of the last equal new run, or to none (-1) when it was
// deleted or its chart file did not load.
void visusynccharts::progs_handling() {
  OFD_PROG_form form(window_, "EXTERNAL RUNS", nbr_progs_externes(), ma_table_progs_externes());
  const std::vector<znt_declaration_progs> old_runs = runs_;
  replace_on_ok(form, *this, runs_, history_, [&] {
    std::vector<int> new_index(old_runs.size(), -1);
    for (std::size_t i = 0; i < old_runs.size(); ++i)
      for (std::size_t j = 0; j < runs_.size(); ++j)
        if (runs_[j] == old_runs[i]) new_index[i] = static_cast<int>(j);
    for (znt_tpen_etat &star : states_) {
      int r = star.mon_ident_run();
      if (r >= 0 && r < static_cast<int>(new_index.size())) star.change_ident_run(new_index[r]);
    }
  });
}
