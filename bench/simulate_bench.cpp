// Reactions per second of the simulator on a chart of 10 components of 50
// stars each (500 stars): every star emits an output, leaves on a strong
// condition over inputs and on a weak one over the previous component's
// local, which it emits in turn, so locals travel across components within
// each instant.
#include <benchmark/benchmark.h>

#include "reactions.h"

namespace {

void BM_React_inputs_only(benchmark::State &state) {
  bench_support::simulator_reactions(state, false);
}
void BM_React_with_locals(benchmark::State &state) {
  bench_support::simulator_reactions(state, true);
}

BENCHMARK(BM_React_inputs_only);
BENCHMARK(BM_React_with_locals);

}  // namespace

BENCHMARK_MAIN();
