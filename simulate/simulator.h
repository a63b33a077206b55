// Runs a chart instant by instant: the reaction engine described in
// docs/semantics.md, over the chart's compiled form (semantics/). Core only:
// no window, no toolkit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/znt_norm.h"
#include "semantics/compiled_chart.h"
#include "util/Stringpp.h"

namespace zsim {

struct Instance;
struct Engine;

// One input of an instant: its index in the chart's input table, and its
// value when the input is valued.
struct Input_event {
  int input = -1;
  bool has_value = false;
  int64_t value = 0;
};

// What one reaction produced.
struct Reaction {
  bool ok = true;
  String error;  // set when ok is false; the simulator then stops
  // Emitted outputs in declaration order: "O" or "N(3)".
  std::vector<String> outputs;
  // Top chart: current star of each component (-1 when it has none), and the
  // transitions taken in this instant, in the order they were taken.
  std::vector<int> active_stars;
  std::vector<int> fired_transitions;
  // Top chart: the value of each variable at the end of the instant.
  std::vector<int64_t> variables;
  // Active stars of the whole run tree: "[0: A [0: WA] [1: WB]] [1: B]".
  String states;
  // Every instance of the run tree, by compiled instance index: the
  // transitions it took in this instant (in a run killed or restarted
  // since, too), whether it runs at the end of the instant and, when it
  // does, its components' current stars (-1: none), for each of its pres
  // (module order) whether the signal it follows was present, and its
  // variables' values.
  struct Instance_state {
    bool active = false;
    std::vector<int> stars, fired;
    std::vector<char> pres_next;
    std::vector<int64_t> variables;
  };
  std::vector<Instance_state> instances;
};

class Simulator {
 public:
  Simulator();
  ~Simulator();
  Simulator(const Simulator &) = delete;
  Simulator &operator=(const Simulator &) = delete;

  // Compiles chart (and, through their chart files, its runs) with
  // zsem::compile. chart_dir is the directory of the chart file, used to
  // find run files. Returns false with the first compile error's message
  // when the chart cannot be run. Nothing refers to the chart afterwards.
  bool load(const znt_tpen_fichier &chart, const String &chart_dir, String &error);
  // The compiled chart being run; null before a successful load.
  const zsem::Compiled_chart *compiled() const;

  // Back to before the first instant.
  void reset();
  // One instant. After an error the simulator refuses further instants
  // until reset.
  Reaction react(const std::vector<Input_event> &inputs);

  // The chart's inputs: names and whether each carries a value.
  int input_count() const;
  String input_name(int index) const;
  bool input_valued(int index) const;
  bool input_is_bool(int index) const;
  // Index of an input by name, -1 when there is none.
  int input_index(const String &name) const;
  // Instants done since the last reset.
  int instant() const;

 private:
  std::unique_ptr<Engine> engine_;
};

// Reads one trace line into events. Returns false with a message on an
// unknown input or a malformed entry. A line that is empty or only blanks is
// an instant without input.
bool parse_trace_line(const Simulator &sim, const String &line, std::vector<Input_event> &events,
                      String &error);

// Reads a signal value: true/false for a boolean, else a 64-bit integer;
// false when the text is neither.
using zsem::read_value;

// The batch run: loads the trace at trace_path, reacts once per instant line
// and prints "N: outputs" (and the states when asked) on out. Errors go to
// err as "trace_path:LINE: message". Returns 0, or 6 on any error.
int run_trace(const znt_tpen_fichier &chart, const String &chart_dir, const String &trace_path,
              bool with_states, std::ostream &out, std::ostream &err);

}  // namespace zsim
