// Run interface check: every run's declared inputs and outputs against those
// its own chart file declares.
#include <algorithm>
#include <fstream>
#include <list>
#include <memory>
#include <vector>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"

namespace {

String quoted(const String &s) { return "\"" + s + "\""; }

String signal_text(const String &label, const znt_declaration_variables &v) {
  return label + quoted(v.nom()) + " with type " + quoted(v.typev());
}

// Compares one direction (inputs or outputs); returns 0 when they differ.
int compare_signals(const String &label, const std::list<znt_declaration_variables> &declared,
                    const znt_declaration_variables *file_table, int file_count, const String &path,
                    String &report) {
  // An empty file table is handled separately: each declared signal is reported once as missing,
  // and the two-way comparison below is skipped.
  int result = 1;
  const znt_declaration_variables *file_end = file_table + file_count;
  if (file_count == 0) {
    for (const znt_declaration_variables &d : declared) {
      report += signal_text(label, d) + "\n is not defined in file:\n" + quoted(path) + "\n\n";
      result = 0;
    }
    return result;
  }
  for (const znt_declaration_variables &d : declared) {
    // Matching uses the declaration type's operator==, so a signal counts as present only when
    // that equality holds, not just when the name matches.
    if (std::find(file_table, file_end, d) != file_end) continue;
    report +=
        signal_text(label, d) + "\n is not defined as such in file:\n" + quoted(path) + "\n\n";
    result = 0;
  }
  // The reverse direction: signals the run's file declares but the run's declaration list lacks
  // are each reported as defined only in the file.
  for (const znt_declaration_variables *f = file_table; f != file_end; ++f) {
    if (item_in(declared, *f)) continue;
    report += signal_text(label, *f) + "\n is defined only in file:\n" + quoted(path) + ":\n\n";
    result = 0;
  }
  return result;
}

}  // namespace

int znt_tpen_fichier::test_external_progs_io(String &report, const String &chart_folder) const {
  report.clear();
  if (mon_modele() == -1) {
    report = "Automaton Model undefined ...";
    return 0;
  }
  int result = 1;
  for (const znt_declaration_progs &run : runs_) {
    std::vector<String> candidates;
    // find_run_chart returns an empty path when no file is found. candidates then holds the paths
    // it tried, which the report lists.
    const String path =
        find_run_chart(run.chemin() + "/" + run.nom_fichier() + ".znt", chart_folder, &candidates);
    const std::unique_ptr<znt_tpen_fichier> loaded =
        path.empty() ? nullptr : parse_run_chart(path);
    // This covers both cases: a file that was not found, and one that was found but did not parse.
    if (!loaded) {
      // Names the file that did not load, or every path tried.
      String tried = quoted(path);
      if (path.empty()) {
        tried = quoted(candidates[0]);
        for (size_t i = 1; i < candidates.size(); ++i) tried += "\nor " + quoted(candidates[i]);
      }
      report += "used file " + tried + "\nto define " + quoted(run.nom_module()) +
                " run\nnot found or unreadable...\n\n";
      result = 0;
      continue;
    }
    // &= keeps going after a mismatch, so the input and output directions are both reported for
    // every run, and any zero sticks.
    result &= compare_signals("Input: ", run.my_inputs_list(), loaded->ma_table_inputs(),
                              loaded->nbr_inputs(), path, report);
    result &= compare_signals("Output: ", run.my_outputs_list(), loaded->ma_table_outputs(),
                              loaded->nbr_outputs(), path, report);
  }
  // Appended once at the end of the report, and only when some run failed.
  if (result == 0) report += "You have to probably update the IO/Run section ...";
  return result;
}
