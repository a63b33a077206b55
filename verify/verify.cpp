/*
 * Verifies a compiled chart over all reachable states and reports what it finds. verify builds the
 * model, reads the properties, lets explorer compute breadth-first layers of reachable states,
 * then looks for stars never current, transitions never taken, outputs never emitted, reachable
 * errors and property events, each reachable event with a shortest input trace. run_verify loads
 * the chart in the simulator, runs verify under the budget guard, replays each trace in that
 * simulator to mark it reproduced or not, writes the trace files and prints the report. report and
 * write_traces number error findings with the same counter in result order, so report lines name
 * the files that are written.
 */
#include "verify/verify.h"

#include <fstream>
#include <iostream>
#include <new>
#include <sstream>

#include "simulate/simulator.h"
#include "util/Stringpp.h"
#include "verify/model.h"
#include "verify/properties.h"

namespace zver {

namespace {

// A negative priority prints as "default".
String priority_text(int p) { return p < 0 ? String("default") : std::to_string(p); }

// The stars holding the runs down to an instance, each followed by "/".
String run_path(const zsem::Compiled_chart &chart, int instance) {
  if (instance <= 0) return "";
  const zsem::Instance &in = chart.instances[static_cast<size_t>(instance)];
  return run_path(chart, in.parent) + star_text(chart, in.parent, in.parent_star) + "/";
}

}  // namespace

String star_text(const zsem::Compiled_chart &chart, int instance, int star) {
  const zsem::Module &mod = chart.module_of(chart.instances[static_cast<size_t>(instance)]);
  const String name = mod.stars[static_cast<size_t>(star)].name;
  return instance == 0 ? name : run_path(chart, instance) + name;
}

String transition_text(const zsem::Compiled_chart &chart, int instance, int t) {
  const zsem::Module &mod = chart.module_of(chart.instances[static_cast<size_t>(instance)]);
  const zsem::Transition &tr = mod.transitions[static_cast<size_t>(t)];
  // A negative source is shown as "initial" and a negative target as "final", e.g. "A -> final
  // (priority default)".
  const String from = tr.source < 0 ? String("initial") : star_text(chart, instance, tr.source);
  const String to = tr.target < 0 ? String("final") : star_text(chart, instance, tr.target);
  return from + " -> " + to + " (priority " + priority_text(tr.priority) + ")";
}

namespace {

// Breadth-first layers of reachable states: layer k holds the states first
// seen at the end of instant k (layer 0: before the first instant).
class explorer {
 public:
  // Each round images only the newest layer and keeps the states not seen before, so the loop
  // stops at the first round that finds nothing new; reach_ holds the states of the later layers
  // only, and from_ adds the initial state so that first instants count.
  explicit explorer(Model &model) : model_(model), m_(model.m()) {
    layers_.push_back(model.initial());
    reach_ = m_.Bdd_zero();
    for (;;) {
      const bdd fresh = m_.Bdd_and(model.image(layers_.back()), m_.Bdd_not(reach_));
      if (m_.Bdd_is_zero_tautologic(fresh)) break;
      reach_ = m_.Bdd_or(reach_, fresh);
      layers_.push_back(fresh);
    }
    from_ = m_.Bdd_or(reach_, model.initial());
    // Picks are made over both state and input variables so that a picked cube fixes one state and
    // one input set.
    pick_set_ = m_.Bdd_and(model.state_vars(), model.input_vars());
  }

  const bdd &reach() const { return reach_; }
  const bdd &from() const { return from_; }
  int depth() const { return static_cast<int>(layers_.size()) - 1; }

  // A shortest trace to an instant where `event` (over state and inputs)
  // happens; false when it never does.
  bool trace_to(const bdd &event, Trace &trace, bdd *at = nullptr) {
    // The first layer meeting the event gives the shortest trace: an event from states of layer
    // k-1 happens in instant k, so the trace has k instants.
    for (size_t k = 1; k <= layers_.size(); ++k) {
      const bdd here = m_.Bdd_and(layers_[k - 1], event);
      if (m_.Bdd_is_zero_tautologic(here)) continue;
      trace.assign(k, {});
      bdd pick = m_.Bdd_pick_one(here, pick_set_);
      if (at) *at = pick;
      trace[k - 1] = model_.inputs_of(pick);
      bdd state = model_.state_cube(pick, false);
      // Walks back one instant at a time: among valid instants from layer j-1, picks one that
      // leads to the state picked so far, taking its inputs for instant j; with k = 3 it fills
      // trace[2], then trace[1] from layer 1 and trace[0] from layer 0. For k = 1 the loop does
      // not run.
      for (size_t j = k - 1; j >= 1; --j) {
        const bdd pairs = model_.pre_pairs(m_.Bdd_and(layers_[j - 1], model_.valid()),
                                           model_.to_next(state));
        pick = m_.Bdd_pick_one(pairs, pick_set_);
        trace[j - 1] = model_.inputs_of(pick);
        state = model_.state_cube(pick, false);
      }
      return true;
    }
    return false;
  }

 private:
  Model &model_;
  bddpp_manager &m_;
  std::vector<bdd> layers_;
  bdd reach_, from_, pick_set_;
};

}  // namespace

// Properties are read after the model exists because conditions are built in its manager; a
// property error returns a Result with only error set.
Result verify(const zsem::Compiled_chart &chart, const String &props_text, const String &props_name) {
  Result r;
  Model model(chart);
  bddpp_manager &m = model.m();
  std::vector<Property> props;
  if (!read_properties(model, props_text, props_name, props, r.error)) return r;
  r.data_abstracted = model.has_data();
  explorer x(model);
  r.reachable = m.Bdd_count_over(x.reach(), model.state_vars()).to_string();
  r.depth = x.depth();
  const zsem::Module &mod = chart.top();
  // runs holds every (state, inputs) pair of an instant that can happen from the initial or a
  // reachable state and completes without error; taken and emitted checks use it, while stars are
  // checked against end-of-instant states.
  const bdd runs = m.Bdd_and(x.from(), model.valid());
  for (size_t i = 0; i < chart.instances.size(); ++i) {
    const int in = static_cast<int>(i);
    const zsem::Module &im = chart.module_of(chart.instances[i]);
    for (size_t s = 0; s < im.stars.size(); ++s)
      if (m.Bdd_is_zero_tautologic(m.Bdd_and(x.reach(), model.active(in, static_cast<int>(s)))))
        r.unreachable_stars.push_back({in, static_cast<int>(s)});
  }
  for (size_t i = 0; i < chart.instances.size(); ++i) {
    const int in = static_cast<int>(i);
    const zsem::Module &im = chart.module_of(chart.instances[i]);
    for (size_t t = 0; t < im.transitions.size(); ++t)
      if (m.Bdd_is_zero_tautologic(m.Bdd_and(runs, model.taken(in, static_cast<int>(t)))))
        r.never_taken.push_back({in, static_cast<int>(t)});
  }
  for (int slot : mod.outputs) {
    const bdd emitted = model.present(chart.instances[0].signal_of[static_cast<size_t>(slot)]);
    if (m.Bdd_is_zero_tautologic(m.Bdd_and(runs, emitted))) r.never_emitted.push_back(slot);
  }
  // Errors: each conflict of transitions, then causality, then components
  // without an enabled initial transition.
  for (const Model::Conflict &c : model.conflicts()) {
    Finding f;
    f.kind = Finding::nondeterminism;
    // A conflict whose condition no reachable instant meets yields no finding.
    if (!x.trace_to(c.when, f.trace)) continue;
    const String place = c.star >= 0 ? star_text(chart, c.instance, c.star)
                                     : "component " + run_path(chart, c.instance) + std::to_string(c.component);
    f.what = "non-determinism reachable in " + place + " (" + transition_text(chart, c.instance, c.first) +
             " and " + transition_text(chart, c.instance, c.second) + ")";
    r.findings.push_back(f);
  }
  {
    Finding f;
    f.kind = Finding::causality;
    bdd at;
    // At most one causality finding, the shortest; `at` is the picked last instant, where the
    // unknown signals are listed.
    if (x.trace_to(model.causality(), f.trace, &at)) {
      String names;
      for (int g : model.unknown_signals(at))
        names += (names.empty() ? "" : ", ") + chart.signals[static_cast<size_t>(g)].name;
      f.what = "causality error reachable (" + names + ")";
      r.findings.push_back(f);
    }
  }
  for (const Model::Start_error &e : model.no_initial()) {
    Finding f;
    f.kind = Finding::causality;
    if (!x.trace_to(e.when, f.trace)) continue;
    f.what = "no initial transition enabled reachable in component " + run_path(chart, e.instance) +
             std::to_string(e.component);
    r.findings.push_back(f);
  }
  for (const Property &p : props) {
    Finding f;
    f.kind = Finding::property;
    f.line = p.line;
    f.never = p.never;
    // A property event counts only in instants that complete without error.
    f.found = x.trace_to(m.Bdd_and(model.valid(), p.cond), f.trace);
    r.findings.push_back(f);
  }
  return r;
}

bool verify_within_budget(const zsem::Compiled_chart &chart, const String &props_text,
                          const String &props_name, Result &r) {
  try {
    r = verify(chart, props_text, props_name);
    return true;
  } catch (const bdd_budget_exceeded &) {
  } catch (const std::bad_alloc &) {
  }
  // Any partial result is dropped, so nothing is reported after an exceeded budget or exhausted
  // memory.
  r = Result();
  r.error = "too large to verify within the decision-diagram budget or the available memory";
  return false;
}

// Properties name their file by line, errors by their number: "BASE.verify-12.trace",
// "BASE.verify-error-1.trace".
String trace_file(const Finding &f, int error_number, const String &base) {
  return base + (f.kind == Finding::property ? ".verify-" + std::to_string(f.line)
                                             : ".verify-error-" + std::to_string(error_number)) +
         ".trace";
}

// One line per instant, the present inputs separated by spaces; an instant without inputs is an
// empty line. Valued inputs get a fixed false or 0, since the model follows only their presence.
String trace_text(const zsem::Compiled_chart &chart, const Trace &t) {
  const zsem::Module &mod = chart.top();
  String text;
  for (const std::vector<int> &instant : t) {
    String line;
    for (int k : instant) {
      const zsem::Signal &s = mod.signals[static_cast<size_t>(mod.inputs[static_cast<size_t>(k)])];
      if (!line.empty()) line += " ";
      line += s.name;
      if (s.valued) line += s.is_bool ? "=false" : "=0";
    }
    text += line + "\n";
  }
  return text;
}

namespace {

// Error findings exist only with a trace; a property has one only when found.
bool has_trace(const Finding &f) { return f.kind != Finding::property || f.found; }

}  // namespace

String report(const zsem::Compiled_chart &chart, const Result &r, const String &base) {
  const zsem::Module &mod = chart.top();
  std::ostringstream out;
  out << "reachable states: " << r.reachable << "\n";
  out << "depth: " << r.depth << "\n";
  if (r.data_abstracted) out << "data abstracted\n";
  for (const Element &s : r.unreachable_stars)
    out << "unreachable star: " << star_text(chart, s.instance, s.ident) << "\n";
  for (const Element &t : r.never_taken)
    out << "transition never taken: " << transition_text(chart, t.instance, t.ident) << "\n";
  for (int slot : r.never_emitted)
    out << "output never emitted: " << mod.signals[static_cast<size_t>(slot)].name << "\n";
  int errors = 0;
  for (const Finding &f : r.findings) {
    // Only error findings advance the counter, matching write_traces so the printed file names are
    // the written ones.
    const int number = f.kind == Finding::property ? 0 : ++errors;
    String where;
    if (has_trace(f)) {
      where = f.reproduced ? "counterexample in " : "not reproduced by simulation (data abstracted): trace in ";
      // A reproduced trace of a `reachable` property is a witness; a `never` one stays a
      // counterexample.
      if (f.kind == Finding::property && !f.never && f.reproduced) where = "witness in ";
      where += trace_file(f, number, base) + " (" + std::to_string(f.trace.size()) + " instants)";
    }
    if (f.kind != Finding::property) {
      out << f.what << ": " << where << "\n";
      continue;
    }
    out << "property " << f.line << " ";
    if (f.never)
      out << (f.found ? "violated: " + where : String("holds"));
    else
      out << (f.found ? "reachable: " + where : String("unreachable"));
    out << "\n";
  }
  return out.str();
}

bool write_traces(const zsem::Compiled_chart &chart, const Result &r, const String &base) {
  bool ok = true;
  int errors = 0;
  for (const Finding &f : r.findings) {
    const int number = f.kind == Finding::property ? 0 : ++errors;
    if (!has_trace(f)) continue;
    // A failed file sets ok to false but the other traces are still written.
    std::ofstream file(trace_file(f, number, base).c_str(), std::ios::trunc);
    file << trace_text(chart, f.trace);
    ok &= static_cast<bool>(file);
  }
  return ok;
}

namespace {

// Replays a finding's trace in the simulator: an error finding must stop on
// its last instant, a property's trace must run to its end.
bool replays(zsim::Simulator &sim, const Finding &f) {
  sim.reset();
  for (size_t k = 0; k < f.trace.size(); ++k) {
    std::vector<zsim::Input_event> events;
    for (int i : f.trace[k]) {
      zsim::Input_event e;
      e.input = i;
      // Only presence is set, with has_value taken from the simulator's input table.
      e.has_value = sim.input_valued(i);
      events.push_back(e);
    }
    const zsim::Reaction r = sim.react(events);
    const bool last = k + 1 == f.trace.size();
    // An error finding is reproduced only if the simulator fails on exactly the last instant;
    // failing earlier, or completing the last instant, does not reproduce it. Any failure in a
    // property's trace does not reproduce it.
    if (!r.ok) return last && f.kind != Finding::property;
    if (last && f.kind != Finding::property) return false;
  }
  return true;
}

}  // namespace

void mark_reproduced(zsim::Simulator &sim, Result &r) {
  // Findings without a trace keep their default reproduced = true.
  for (Finding &f : r.findings)
    if (has_trace(f)) f.reproduced = replays(sim, f);
}

int run_verify(const znt_tpen_fichier &chart, const String &chart_path, const String &props_path,
               std::ostream &out, std::ostream &err) {
  String props_text;
  if (!props_path.empty()) {
    std::ifstream in(props_path.c_str());
    if (!in) {
      err << props_path << ":0: cannot read the property file" << std::endl;
      // An empty property path reads no file and checks no property.
      return 7;
    }
    std::ostringstream all;
    all << in.rdbuf();
    props_text = all.str();
  }
  zsim::Simulator sim;
  String error;
  if (!sim.load(chart, directory_of(chart_path), error)) {
    err << chart_path << ": " << error << std::endl;
    return 6;
  }
  const zsem::Compiled_chart &cc = *sim.compiled();
  Result r;
  if (!verify_within_budget(cc, props_text, props_path, r)) {
    err << chart_path << ": " << r.error << std::endl;
    return 7;
  }
  // read_properties already prefixes its error with "NAME:LINE:", so the chart path is not added.
  if (!r.error.empty()) {
    err << r.error << std::endl;
    return 7;
  }
  mark_reproduced(sim, r);
  bool failed = false;
  for (const Finding &f : r.findings)
    if (f.kind != Finding::property || (f.never && f.found)) failed = true;
  const String base = supress_filename_extension(chart_path);
  const bool written = write_traces(cc, r, base);
  out << report(cc, r, base);
  // A trace that could not be written returns 4 even when findings would give 7; the report is
  // printed first in either case.
  if (!written) return 4;
  return failed ? 7 : 0;
}

}  // namespace zver
