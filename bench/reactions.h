// The reaction benchmarks' workload, shared by simulate_bench and
// codegen_bench: 1,024 instants of random inputs (a, b, c each present half
// the time), replayed on the simulator.
#pragma once

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_support.h"
#include "simulate/simulator.h"

namespace bench_support {

// Bit i set: input i present.
inline std::vector<unsigned> reaction_inputs() {
  std::mt19937 rng(5);
  std::vector<unsigned> masks(1024, 0);
  for (unsigned &m : masks)
    for (unsigned i = 0; i < 3; ++i)
      if (rng() % 2) m |= 1u << i;
  return masks;
}

// Reactions per second of the simulator on reaction_chart(10, 50, with_locals).
inline void simulator_reactions(benchmark::State &state, bool with_locals) {
  znt_tpen_fichier chart = reaction_chart(10, 50, with_locals);
  zsim::Simulator sim;
  String error;
  if (!sim.load(chart, ".", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::vector<zsim::Input_event>> instants;
  for (unsigned mask : reaction_inputs()) {
    instants.emplace_back();
    for (int i = 0; i < 3; ++i)
      if (mask & (1u << i)) instants.back().push_back({i, false, 0});
  }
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

}  // namespace bench_support
