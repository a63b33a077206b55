// What a chart file stores of a chart, and the check that a written chart
// file gives the same chart back.
#pragma once

#include <vector>

#include "model/znt_norm.h"

// A real as the chart file writes it (six significant digits, no exponent).
String znt_real_text(double value);

// The differences between chart, saved under module_name, and read_back,
// loaded from the saved file, in every field the file stores; one line per
// element and field ("star 2 \"idle\": name \"a b\" reads back as \"a\"").
// Derived data (diameters, internal names, transition lists, components) and
// what the format leaves out by design (the transition kind of kinds 0 and 1,
// a run's sensors, a renaming without run) are not compared. Coordinates are
// compared as written. Empty when the two are equal.
std::vector<String> znt_stored_differences(const znt_tpen_fichier &chart,
                                           const String &module_name,
                                           const znt_tpen_fichier &read_back);

// The values of chart that the chart file cannot store so that they read
// back unchanged (names that are not words, keywords written before a colon,
// double quotes in quoted texts, star types other than normal and final),
// one line each; empty when none is found.
std::vector<String> znt_storage_problems(const znt_tpen_fichier &chart, const String &module_name);

// Loads the chart file at written_path and compares it with chart: "" when
// it gives chart back, else a message naming the elements and fields that
// cannot be stored.
String znt_verify_written(const znt_tpen_fichier &chart, const String &module_name,
                          const String &written_path);
