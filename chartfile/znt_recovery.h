// Recovery files: while the editor has unsaved changes it writes the chart
// now and then into the user's state folder, so that a crash or a killed
// editor loses little; the next editor offers what a process that is gone
// left there.
#pragma once

#include <memory>
#include <vector>

#include "model/znt_norm.h"
#include "util/Stringpp.h"

// What one editor process left: its chart and what the chart file cannot
// say about it (the file the chart belongs to, its module name while empty).
struct znt_recovery {
  int process = 0;
  String chart_file;  // the chart, in the chart file format
  String info_file;   // the chart's own path and module name
  String own_path;    // "" for a chart never saved
  String module;
  long long written = 0;  // seconds since 1970 of the last write
};

// Writes chart as the recovery of this process (through the safe write
// path); own_path is the file the chart was loaded from or last saved to.
// False when it could not be written (the reason in last_write_error()).
bool write_recovery(const znt_tpen_fichier &chart, const String &own_path);

// Removes the recovery of this process, if any.
void remove_recovery();

// Recoveries left by editor processes that no longer run, newest first.
std::vector<znt_recovery> find_recoveries();

// The recovered chart, with its module name; null when it does not load.
std::unique_ptr<znt_tpen_fichier> load_recovery(const znt_recovery &recovery);

// Removes a recovery's files.
void discard_recovery(const znt_recovery &recovery);
