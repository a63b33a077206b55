// Loading chart files: the grammar-driven loader and its log.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "model/znt_norm.h"

// Largest magnitude of a real in a chart file: nine digits before the point.
const double znt_largest_real = 999999999.0;

// A real as a chart file can hold it, so that what is loaded equals what a
// save of it reloads: beyond nine digits (infinities too) clamped to
// znt_largest_real with its sign, not a number read as 0.
inline double znt_file_real(double value) {
  if (std::isnan(value)) return 0;
  return std::fmax(-znt_largest_real, std::fmin(znt_largest_real, value));
}

// Why a load gave no chart: the file could not be read (missing, a folder,
// unreadable), or its content did not load. message holds the located error
// "path:line: message" when there is one.
enum class load_failure { none, unreadable, content };
struct load_result {
  load_failure failure = load_failure::none;
  String message;
};

// Whether a load writes its trace log, path + ".log". The log is written only
// into a regular file of the user's own with no other link (never through a
// symbolic link, never into a file shared with another name); when it cannot
// be written the load goes on without it.
enum class load_log { write, none };

// Loads the chart at path; prints "reading " and the path on standard output,
// writes the load trace to path + ".log" unless log is load_log::none.
// Returns nothing when the file cannot be opened or does not parse (the
// reason is printed on standard error). When result is given, it says why
// the load failed. Each star or transition that names a star, run or action
// that does not exist gets one warning line on standard error; such idents
// are kept as read.
std::unique_ptr<znt_tpen_fichier> parse(const String &path, load_result *result = nullptr,
                                        load_log log = load_log::write);

// The same load for a chart that another chart names as a run, read by a
// check: nothing on standard output, so that the check's report is the only
// output, and no log (a run's path comes from the chart being checked, which
// may not be the user's own: reading it writes nothing there). Error
// messages are as for parse.
std::unique_ptr<znt_tpen_fichier> parse_run_chart(const String &path,
                                                   load_result *result = nullptr);

// Where the chart of a run declared as path (the run's path, "/", its file
// name and ".znt") is read from: a relative path in chart_folder, the folder
// of the chart that declares the run, first, then as given (from the working
// directory). The first that opens as a readable file; empty when none does.
// Every path tried, in order, goes to tried when given.
String find_run_chart(const String &path, const String &chart_folder,
                      std::vector<String> *tried = nullptr);

// The same load as the editor performs it: its first line is "ouverture de "
// and the path, on standard error.
std::unique_ptr<znt_tpen_fichier> parse_for_view(const String &path,
                                                  load_result *result = nullptr,
                                                  load_log log = load_log::write);

// The same load without any message and without a log: for reading back a
// file this program has just written.
std::unique_ptr<znt_tpen_fichier> parse_silently(const String &path,
                                                  load_result *result = nullptr);
