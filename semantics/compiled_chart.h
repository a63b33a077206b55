// The compiled form of a chart: what a chart means, built once by compile()
// and read by every consumer instead of the chart's texts. docs/semantics.md
// ("The compiled chart") is its contract.
//
// Who reads what:
// - the simulator (simulate/): everything; it keeps the dynamic state (current
//   stars, signal statuses and values, variable values) per instance;
// - the C code generator (codegen/): modules, instances, global signals and
//   variables, ranked transition groups, condition/expression trees and
//   statements; it never reads the chart's texts;
// - the symbolic verifier (verify/): the same, with conditions as trees over
//   signal slots (it builds its decision diagrams from them as the
//   determinism check does);
// - the determinism check (checks/): rank_of() and the condition trees of the
//   condition parser (checks/parse_exp_bdd.h).
// Indices are stable: slots, star and transition idents are those of the
// chart file; additions to these structures keep existing fields.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "semantics/expr_tree.h"
#include "util/Stringpp.h"

class znt_tpen_fichier;

namespace zsem {

// ---------------------------------------------------------------------------
// Ranking: the one order of transitions leaving a star (or starting a
// component), used by the simulator, the determinism check and every later
// consumer. Numbers first, smaller first (0 before 1 before INT_MAX); any
// negative priority is the default, which comes after every number. Equal
// ranks are at the same level: they do not shadow each other.

const int64_t default_rank = static_cast<int64_t>(INT_MAX) + 1;

inline int64_t rank_of(int priority) {
  return priority >= 0 ? static_cast<int64_t>(priority) : default_rank;
}

// True when a transition of rank `a` is tested before one of rank `b`, so
// that, when its condition holds, the one of rank `b` is not enabled.
inline bool shadows(int64_t a, int64_t b) { return a < b; }

// ---------------------------------------------------------------------------
// Declarations of one module (one chart file).

enum class Signal_kind { input, output, local, pre };

// A signal slot. Types "pure", "bool", "boolean" and "" are pure (presence
// only); any other type makes a valued signal carrying a 64-bit integer.
struct Signal {
  String name;
  String type;
  Signal_kind kind = Signal_kind::input;
  bool valued = false;
  bool is_bool = false;  // the value is a boolean (no such signal today)
  int pre_of = -1;       // pre: the slot it follows
  int64_t initial = 0;   // pre: value at the first instant (0 with "---")
};

// A variable slot: "bool"/"boolean" hold booleans, other types integers.
// Every variable starts at 0 (false) when its instance starts.
struct Variable {
  String name;
  String type;
  bool is_bool = false;
};

// A constant: its generic value (slot 0) read as true/false or an integer.
struct Constant {
  String name;
  String type;
  bool is_bool = false;
  bool has_value = false;  // false when the text is neither
  int64_t value = 0;
};

// ---------------------------------------------------------------------------
// Texts, compiled.

// A transition's condition. `presence`: the condition language (parsed by
// the checks' grammar), a tree of Const/Sig/Not/And/Or/Xor/Xnor. `value`: a
// value test (the text holds one of # < > == !=), a boolean tree of the
// expression language. `empty`: the empty text, tree.root == -1; it is
// always true when a chart runs (the determinism check alone takes it as
// never true, docs/semantics.md).
struct Condition {
  enum Language { empty, presence, value } language = empty;
  String text;
  Expr tree;
};

// One statement of an action: `emit` of an output or local (value.root -1
// for a pure one), or `assign` of a variable. Statements of one action run
// in order; an assignment is seen at once by later reads.
struct Statement {
  enum Kind { emit, assign } kind = emit;
  int slot = -1;  // signal slot (emit) or variable slot (assign)
  Expr value;
  String text;  // the statement as written
};

// ---------------------------------------------------------------------------
// Stars, transitions, components.

// Kind codes as in the chart file.
enum Kind { weak = 0, strong = 1, suspension = 2, normal_termination = 3 };

struct Transition {
  int id = -1;         // transition ident in its chart
  int source = -1;     // -1: an initial transition
  int target = -1;     // -1: leaves the chart (terminates the component)
  int kind = strong;   // Kind
  int priority = 0;    // as written
  int64_t rank = 0;    // rank_of(priority)
  int component = -1;  // the component it belongs to, -1 when none
  Condition condition;
  std::vector<Statement> actions;
};

struct Star {
  int id = -1;
  String name;  // the label, or the internal name when it is empty
  bool final = false;
  int component = -1;
  std::vector<Statement> actions;  // performed whenever the body reacts
  int run = -1;                    // index into Module::runs, -1 without run
  String renaming;                 // as written
  // Outgoing transitions by kind, each ordered by rank (ties in ident
  // order), and all of them by rank: priorities belong to the star across
  // kinds.
  std::vector<int> strong, suspension, weak, normal_termination;
  std::vector<int> outgoing;
};

// A connected component: a concurrent automaton of its module.
struct Component {
  std::vector<int> stars;    // the chart's component order
  std::vector<int> initial;  // initial transitions into it, by rank
};

// A run declared by the module and used by at least one star.
struct Run {
  String module_name;
  String declared;  // path "/" file ".znt" as declared
  String file;      // where it was read (find_run_chart)
  int module = -1;  // index into Compiled_chart::modules
};

struct Module {
  String path;  // the chart file ("" and the module name for the top chart)
  String name;  // module name
  int model_kind = -1;
  std::vector<Signal> signals;  // inputs, outputs, locals, then pres
  std::vector<int> inputs, outputs, locals, pres;  // slots, declaration order
  std::vector<Variable> variables;
  std::vector<Constant> constants;
  std::vector<Star> stars;              // by ident
  std::vector<Transition> transitions;  // by ident
  std::vector<Component> components;
  std::vector<Run> runs;  // by run declaration ident (unused ones: module -1)
};

// ---------------------------------------------------------------------------
// The instance tree: the chart, and for each star holding a run, the run's
// instance, recursively. Instance 0 is the chart. Signals are global: an
// instance's inputs and outputs are its parent's signals named by the
// star's renaming (a formal not renamed keeps its name); its locals and
// pres are its own.

struct Instance {
  int module = 0;
  int parent = -1;       // instance index, -1 for the chart
  int parent_star = -1;  // the star of the parent that holds this run
  String where;          // "" for the chart, " in run M of star S" below
  std::vector<int> signal_of;    // module slot -> Compiled_chart::signals
  std::vector<int> variable_of;  // module variable -> Compiled_chart::variables
  std::vector<int> child;        // per star: its run's instance, or -1
};

struct Global_signal {
  String name;  // slot name + instance's where
  int instance = 0;
  int slot = -1;  // the declaring slot
  Signal_kind kind = Signal_kind::input;
  bool valued = false;
  bool is_bool = false;
  int pre_of = -1;  // pre: the global signal it follows
  int64_t initial = 0;
  bool environment = false;  // an input of the chart: set by the environment
};

struct Global_variable {
  String name;
  int instance = 0;
  int slot = -1;
  bool is_bool = false;
};

struct Compiled_chart {
  std::vector<Module> modules;  // modules[0] is the chart; one per run file
  std::vector<Instance> instances;
  std::vector<Global_signal> signals;
  std::vector<Global_variable> variables;

  const Module &top() const { return modules[0]; }
  const Module &module_of(const Instance &in) const { return modules[in.module]; }
};

// Where a chart cannot be compiled. `file` is the run chart's path, empty
// for the chart itself; `ident` the star, transition or component ident.
struct Compile_error {
  enum Element { chart, component, star, transition } element = chart;
  String file;
  int ident = -1;
  String message;  // whole, as the simulator and the batch report it
};

struct Compile_result {
  std::unique_ptr<const Compiled_chart> chart;  // null when errors is not empty
  std::vector<Compile_error> errors;            // the first is the one reported
};

// Compiles chart and, through their chart files (found as find_run_chart
// finds them from folder, loaded silently), the charts of its runs.
Compile_result compile(const znt_tpen_fichier &chart, const String &folder);

// Value reading shared by traces and constants: true/false for a boolean,
// else a 64-bit integer; false when the text is neither.
bool read_value(const String &text, bool is_bool, int64_t &v);

}  // namespace zsem
