// The verifier against an explicit breadth-first exploration through the
// simulator, on random flat charts with pure signals, pres, suspensions,
// final stars and empty conditions: the same number of reachable states, the
// same unreachable stars, the same transitions never taken, the same outputs
// never emitted. And every trace the verifier gives replays in the
// simulator to the stated instant.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "random_chart.h"
#include "simulate/simulator.h"
#include "verify/verify.h"

namespace {

// The control state at the end of an instant as the simulator shows it: the
// current star of every component and the presence of every signal a pre
// follows (inputs and outputs: the generator's pres of locals are skipped).
struct explicit_result {
  size_t states = 0;
  std::set<int> active, taken;
  std::set<String> emitted;
};

std::vector<zsim::Input_event> events_of(int bits, int inputs) {
  std::vector<zsim::Input_event> e;
  for (int i = 0; i < inputs; ++i)
    if ((bits >> i) & 1) {
      zsim::Input_event ev;
      ev.input = i;
      e.push_back(ev);
    }
  return e;
}

explicit_result explore(zsim::Simulator &sim, const zsem::Compiled_chart &cc) {
  const zsem::Module &mod = cc.top();
  const int inputs = sim.input_count();
  using key = std::vector<int>;
  std::map<key, std::vector<int>> seen;  // state -> input bits of a path to it
  std::vector<std::vector<int>> frontier = {{}};
  explicit_result r;
  while (!frontier.empty()) {
    std::vector<std::vector<int>> next;
    for (const std::vector<int> &path : frontier) {
      for (int bits = 0; bits < (1 << inputs); ++bits) {
        sim.reset();
        for (int b : path) sim.react(events_of(b, inputs));
        const zsim::Reaction re = sim.react(events_of(bits, inputs));
        if (!re.ok) continue;
        key k = re.active_stars;
        for (int p : mod.pres) {
          const zsem::Signal &s = mod.signals[static_cast<size_t>(mod.signals[static_cast<size_t>(p)].pre_of)];
          bool present = false;
          if (s.kind == zsem::Signal_kind::input)
            present = (bits >> sim.input_index(s.name)) & 1;
          for (const String &o : re.outputs) present |= o == s.name;
          k.push_back(present);
        }
        for (int s : re.active_stars) r.active.insert(s);
        for (int t : re.fired_transitions) r.taken.insert(t);
        for (const String &o : re.outputs) r.emitted.insert(o);
        if (seen.count(k)) continue;
        std::vector<int> longer = path;
        longer.push_back(bits);
        seen[k] = longer;
        next.push_back(longer);
      }
    }
    frontier = next;
  }
  r.states = seen.size();
  return r;
}

bool pres_follow_only_visible(const random_chart::Chart &c) {
  for (const random_chart::Pre &p : c.pres)
    if (c.signals[static_cast<size_t>(p.signal)].kind == random_chart::local) return false;
  return true;
}

TEST(VerifyDifferential, ReachableStatesAndFindingsMatchTheSimulator) {
  random_chart::Options o;
  o.pure_inputs = 2;
  o.valued_inputs = o.valued_outputs = o.valued_locals = 0;
  o.variables = 0;
  o.value_tests = false;
  o.components = 3;
  o.stars = 4;
  std::mt19937 rng(22);
  int compared = 0, traces = 0;
  for (int round = 0; compared < 300; ++round) {
    ASSERT_LT(round, 3000);
    const random_chart::Chart c = random_chart::random_chart(rng, o);
    if (!pres_follow_only_visible(c)) continue;
    const auto doc = random_chart::build(c);
    zsim::Simulator sim;
    String error;
    if (!sim.load(*doc, ".", error)) continue;
    const zsem::Compiled_chart &cc = *sim.compiled();
    SCOPED_TRACE("round " + std::to_string(round));
    const zver::Result v = zver::verify(cc, "never 0\nreachable 1\n", "p");
    ASSERT_TRUE(v.error.empty()) << v.error;
    const explicit_result e = explore(sim, cc);
    ++compared;
    EXPECT_EQ(v.reachable, std::to_string(e.states));
    const zsem::Module &mod = cc.top();
    std::set<int> unreachable, never_taken;
    std::set<String> never_emitted;
    for (size_t s = 0; s < mod.stars.size(); ++s)
      if (!e.active.count(static_cast<int>(s))) unreachable.insert(static_cast<int>(s));
    for (size_t t = 0; t < mod.transitions.size(); ++t)
      if (!e.taken.count(static_cast<int>(t))) never_taken.insert(static_cast<int>(t));
    for (int slot : mod.outputs)
      if (!e.emitted.count(mod.signals[static_cast<size_t>(slot)].name))
        never_emitted.insert(mod.signals[static_cast<size_t>(slot)].name);
    EXPECT_EQ(std::set<int>(v.unreachable_stars.begin(), v.unreachable_stars.end()), unreachable);
    EXPECT_EQ(std::set<int>(v.never_taken.begin(), v.never_taken.end()), never_taken);
    std::set<String> verify_never_emitted;
    for (int slot : v.never_emitted) verify_never_emitted.insert(mod.signals[static_cast<size_t>(slot)].name);
    EXPECT_EQ(verify_never_emitted, never_emitted);
    // Every trace replays: an error's stops on its last instant, a
    // property's runs to its end.
    zver::Result replayed = v;
    zver::mark_reproduced(sim, replayed);
    for (const zver::Finding &f : replayed.findings) {
      if (f.kind == zver::Finding::property && !f.found) continue;
      ++traces;
      EXPECT_TRUE(f.reproduced) << f.what << " line " << f.line;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(traces, 300);
}

}  // namespace
