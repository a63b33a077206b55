// Builds small charts in code and replays instants against the simulator.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "model/znt_norm.h"
#include "simulate/simulator.h"

namespace sim_support {

// A chart assembled element by element; model kind 3 unless told.
struct Chart_builder {
  int kind = 3;
  std::list<znt_declaration_variables> inputs, outputs, locals, variables;
  std::list<znt_declaration_constants> constants;
  std::list<znt_declaration_pres> pres;
  std::list<znt_declaration_progs> runs;
  list_String actions;
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;

  void input(const String &name, const String &type = "pure") { inputs.emplace_back(type, name); }
  void output(const String &name, const String &type = "pure") { outputs.emplace_back(type, name); }
  void local(const String &name, const String &type = "pure") { locals.emplace_back(type, name); }
  void variable(const String &name, const String &type = "integer") {
    variables.emplace_back(type, name);
  }
  void constant(const String &name, const String &type, const String &value) {
    constants.emplace_back(type, name, std::list<std::pair<int, String>>{{0, value}});
  }
  list_int action_list(const std::vector<String> &texts) {
    list_int ids;
    for (const String &t : texts) {
      ids.push_back(static_cast<int>(actions.size()));
      actions.push_back(t);
    }
    return ids;
  }
  int star(const String &name, bool final = false, const std::vector<String> &acts = {}) {
    states.emplace_back(final ? 2 : 1, name, 0.0, 0.0, znt_run_instance(), action_list(acts));
    return static_cast<int>(states.size()) - 1;
  }
  // A run whose chart is file.znt in the chart's folder, with the same
  // interface names as the chart; its ident.
  int run(const String &module, const String &file) {
    runs.emplace_back(".", file, module, std::list<znt_declaration_variables>(),
                      std::list<znt_declaration_variables>(),
                      std::list<znt_declaration_variables>());
    return static_cast<int>(runs.size()) - 1;
  }
  int star_with_run(const String &name, int run_ident, const std::vector<String> &acts = {}) {
    states.emplace_back(1, name, 0.0, 0.0, znt_run_instance(run_ident, ""), action_list(acts));
    return static_cast<int>(states.size()) - 1;
  }
  int transition(int source, int target, int kind_code, const String &condition,
                 int priority = 0, const std::vector<String> &acts = {}) {
    transitions.emplace_back(source, target, kind_code, std::vector<double>(), 0.0, 0.0,
                             priority, condition, action_list(acts));
    return static_cast<int>(transitions.size()) - 1;
  }
  std::unique_ptr<znt_tpen_fichier> build() const {
    auto doc = std::make_unique<znt_tpen_fichier>(
        "m", kind, list_String{"pure", "integer", "boolean"}, inputs,
        std::list<znt_declaration_variables>(), outputs, locals, variables, runs,
        std::list<znt_declaration_functions>(), constants,
        pres, actions);
    doc->parse_etats(states);
    doc->parse_transitions(transitions);
    doc->raj_pre_post_transitions();
    doc->update_simple_connexite();
    return doc;
  }
};

// Reacts once per line (the batch trace syntax) and gives, per instant, the
// emitted outputs joined by blanks, or "error: " and the message (then stops).
inline std::vector<String> replay(zsim::Simulator &sim, const std::vector<String> &lines) {
  std::vector<String> result;
  for (const String &line : lines) {
    std::vector<zsim::Input_event> events;
    String message;
    if (!zsim::parse_trace_line(sim, line, events, message)) {
      result.push_back("error: " + message);
      break;
    }
    zsim::Reaction r = sim.react(events);
    if (!r.ok) {
      result.push_back("error: " + r.error);
      break;
    }
    String text;
    for (const String &o : r.outputs) text += (text.empty() ? "" : " ") + o;
    result.push_back(text);
  }
  return result;
}

// Builds the chart of b and replays lines on it; "load: " and the message
// when it cannot be run.
inline std::vector<String> build_and_replay(const Chart_builder &b, const std::vector<String> &lines) {
  auto doc = b.build();
  zsim::Simulator sim;
  String error;
  if (!sim.load(*doc, ".", error)) return {"load: " + error};
  return replay(sim, lines);
}

}  // namespace sim_support
