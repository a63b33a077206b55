// Reactions per second of the simulator on a chart of 10 components of 50
// stars each (500 stars): every star emits an output, leaves on a strong
// condition over inputs and on a weak one over the previous component's
// local, which it emits in turn, so locals travel across components within
// each instant.
#include <benchmark/benchmark.h>

#include <random>

#include "model/znt_norm.h"
#include "simulate/simulator.h"

namespace {

const int components = 10;
const int stars_per_component = 50;

znt_tpen_fichier make_chart(bool with_locals) {
  std::list<znt_declaration_variables> inputs = {{"pure", "a"}, {"pure", "b"}, {"pure", "c"}};
  std::list<znt_declaration_variables> outputs, locals;
  list_String actions;
  for (int k = 0; k < components; ++k) {
    outputs.emplace_back("pure", "O" + std::to_string(k));
    locals.emplace_back("pure", "L" + std::to_string(k));
    actions.push_back("emit O" + std::to_string(k));
    actions.push_back("emit L" + std::to_string(k));
  }
  znt_tpen_fichier chart("bench", 3, {"pure"}, inputs, {}, outputs, locals, {}, {}, {}, {}, {},
                         actions);
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
  for (int k = 0; k < components; ++k) {
    const int first = k * stars_per_component;
    const String previous = "L" + std::to_string((k + components - 1) % components);
    transitions.emplace_back(-1, first, 1, std::vector<double>{}, 0.0, 0.0, 0, "", list_int{});
    for (int i = 0; i < stars_per_component; ++i) {
      const int s = first + i;
      states.emplace_back(1, "s" + std::to_string(s), i * 2.0, k * 3.0, znt_run_instance(),
                          list_int{2 * k});
      const int next = first + (i + 1) % stars_per_component;
      const int skip = first + (i + 7) % stars_per_component;
      transitions.emplace_back(s, next, 1, std::vector<double>{}, 0.0, 0.0, 1,
                               i % 2 ? "a and not b" : "b or (a xor c)",
                               with_locals ? list_int{2 * k + 1} : list_int{});
      transitions.emplace_back(s, skip, 0, std::vector<double>{}, 0.0, 0.0, 2,
                               with_locals && k > 0 ? previous + " and c" : String("c and not a"),
                               list_int{});
    }
  }
  chart.parse_etats(states);
  chart.parse_transitions(transitions);
  chart.raj_pre_post_transitions();
  chart.update_simple_connexite();
  return chart;
}

void react(benchmark::State &state, bool with_locals) {
  znt_tpen_fichier chart = make_chart(with_locals);
  zsim::Simulator sim;
  String error;
  if (!sim.load(chart, ".", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::mt19937 rng(5);
  std::vector<std::vector<zsim::Input_event>> instants(1024);
  for (auto &events : instants)
    for (int i = 0; i < 3; ++i)
      if (rng() % 2) events.push_back({i, false, 0});
  size_t n = 0;
  for (auto _ : state) {
    zsim::Reaction r = sim.react(instants[n++ % instants.size()]);
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(r);
  }
  state.counters["reactions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_React_inputs_only(benchmark::State &state) { react(state, false); }
void BM_React_with_locals(benchmark::State &state) { react(state, true); }

BENCHMARK(BM_React_inputs_only);
BENCHMARK(BM_React_with_locals);

}  // namespace

BENCHMARK_MAIN();
