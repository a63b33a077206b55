// Reactions per second of the simulator on a chart of 10 components of 50
// stars each (500 stars): every star emits an output, leaves on a strong
// condition over inputs and on a weak one over the previous component's
// local, which it emits in turn, so locals travel across components within
// each instant.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_support.h"
#include "model/znt_norm.h"
#include "simulate/simulator.h"

namespace {

void react(benchmark::State &state, bool with_locals) {
  znt_tpen_fichier chart = bench_support::reaction_chart(10, 50, with_locals);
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
