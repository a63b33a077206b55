// Fixed texts of the generated C: the reaction engine every chart.c holds
// and the trace replay every chart_trace.c holds. '@' stands for the module
// prefix.
#pragma once

namespace zcgen {

extern const char *const c_engine_types;      // value, table and phase types
extern const char *const c_engine_functions;  // the engine over the tables
extern const char *const c_engine_fast;       // helpers of the static schedule
extern const char *const c_engine_tick;       // reset, tick, error, active stars
extern const char *const c_trace_main;        // reading a trace file, main

}  // namespace zcgen
