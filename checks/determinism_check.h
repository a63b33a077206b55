// The determinism check of a chart together with the charts of its runs.
#pragma once

#include "model/znt_norm.h"

// The determinism check of chart (chart_path is its file, "" when it has
// none), then of every run chart it uses, directly or through other run
// charts, each file once. A run chart with findings adds a section headed
// run chart "<path>": with its report. Run charts are looked up as the run
// check looks them up and load silently; one that is missing or does not
// load is left to the run check. Returns 1 when nothing was found.
int test_determinism_with_runs(const znt_tpen_fichier &chart, const String &chart_path,
                               String &report);
