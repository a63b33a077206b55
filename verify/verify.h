// Verification of a chart over all its reachable states (symbolic
// reachability on the model of verify/model.h): reachable control states,
// stars never reached, transitions never taken, outputs never emitted,
// reachable run-time errors and the properties of a property file, each
// "no" with a shortest input trace that -simulate replays.
#pragma once

#include <iosfwd>
#include <vector>

#include "model/znt_norm.h"
#include "semantics/compiled_chart.h"
#include "util/Stringpp.h"

namespace zver {

// A shortest input trace: per instant, the present inputs (indices into the
// chart's input table).
using Trace = std::vector<std::vector<int>>;

struct Finding {
  enum Kind { nondeterminism, causality, property } kind = property;
  String what;      // the line's text before ": counterexample ..."
  int line = 0;     // property: its line in the property file
  bool never = true;  // property: `never` (else `reachable`)
  bool found = false;  // property: violated (never) / reached (reachable)
  Trace trace;
  bool reproduced = true;  // replayed by the simulator as stated
};

// A star or transition of an instance of the run tree (0: the chart).
struct Element {
  int instance = 0;
  int ident = -1;
  bool operator<(const Element &o) const {
    return instance != o.instance ? instance < o.instance : ident < o.ident;
  }
  bool operator==(const Element &o) const { return instance == o.instance && ident == o.ident; }
};

struct Result {
  String error;  // set when nothing could be explored (property errors)
  String reachable;  // decimal
  int depth = 0;
  bool data_abstracted = false;
  std::vector<Element> unreachable_stars;
  std::vector<Element> never_taken;
  std::vector<int> never_emitted;       // the chart's output slots
  std::vector<Finding> findings;        // errors, then properties in file order
};

// Explores the compiled chart. props_text is the property file's content
// (empty: no property), props_name its name for error locations.
Result verify(const zsem::Compiled_chart &chart, const String &props_text, const String &props_name);

// verify(), false with r.error set when the decision diagrams outgrow their
// node budget or the memory (nothing is reported then).
bool verify_within_budget(const zsem::Compiled_chart &chart, const String &props_text,
                          const String &props_name, Result &r);

// The report lines (see docs/verify.md); trace files named after base
// (the chart's path without extension) are written by write_traces.
String report(const zsem::Compiled_chart &chart, const Result &r, const String &base);
// Writes every finding's trace; false when one could not be written.
bool write_traces(const zsem::Compiled_chart &chart, const Result &r, const String &base);
String trace_file(const Finding &f, int error_number, const String &base);
String trace_text(const zsem::Compiled_chart &chart, const Trace &t);
// Names in reports and property files: a run's star as HOST/STAR (the star
// holding the run, then the run's star; as deep as runs go), a transition
// as SOURCE -> TARGET (priority P).
String star_text(const zsem::Compiled_chart &chart, int instance, int star);
String transition_text(const zsem::Compiled_chart &chart, int instance, int transition);

}  // namespace zver

namespace zsim {
class Simulator;
}

namespace zver {

// Replays every finding's trace in the simulator (loaded with the same
// chart): an error finding must stop on its last instant, a property's
// trace must run to its end; the others are marked not reproduced.
void mark_reproduced(zsim::Simulator &sim, Result &r);

// The batch -verify: compiles, explores, writes traces, prints the report.
// Returns 0, 4 when a trace could not be written, 6 when the chart cannot
// be compiled, 7 on a violated property, a reachable error or a property
// file error.
int run_verify(const znt_tpen_fichier &chart, const String &chart_path, const String &props_path,
               std::ostream &out, std::ostream &err);

}  // namespace zver
