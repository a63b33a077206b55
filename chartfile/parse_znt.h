// Loading chart files: the grammar-driven loader and its log.
#pragma once

#include <memory>

#include "model/znt_norm.h"

// Loads the chart at path; prints "reading " and the path on standard output,
// writes the load trace to path + ".log". Returns nothing when the file cannot
// be opened or does not parse (the reason is printed on standard error).
std::unique_ptr<znt_tpen_fichier> parse(const String &path);

// The same load as the editor performs it: its first line is "ouverture de "
// and the path, on standard error.
std::unique_ptr<znt_tpen_fichier> parse_for_view(const String &path);
