// Generates a dependency-free C99 module from a compiled chart: chart.h (the
// interface), chart.c (the reaction) and chart_trace.c (a main replaying a
// trace file as `zentix chart -simulate` does). docs/c-code.md describes the
// interface and the compilation strategy.
#pragma once

#include "semantics/compiled_chart.h"
#include "util/Stringpp.h"

namespace zcgen {

struct C_module {
  String prefix;  // the module name as a C identifier: every exported name starts with it
  String header;  // base.h
  String source;  // base.c
  String trace;   // base_trace.c
};

// A chart's module name made a valid C identifier.
String c_identifier(const String &name);

// The three files for chart; base is the chart file's base name, which the
// sources include as base.h. The prefix is the chart's module name made an
// identifier unless prefix is given. Same chart, same bytes. A chart with
// more different conditions than inline_conditions has its static schedule
// read them from a table rather than as C expressions: slower ticks, but a
// module that compiles quickly however many different stars it has.
C_module generate_c(const zsem::Compiled_chart &chart, const String &base,
                    const String &prefix = String(), size_t inline_conditions = 256);

}  // namespace zcgen
