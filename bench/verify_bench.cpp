// The verifier on a chart of 200 state bits: 40 components of 32 stars in
// rings; component k steps on input a_k or on the local L_{k-1} that
// component k-1 emits in its star 20 (from star 19 on a_k alone). Prints
// the report's first lines, the CPU time and the peak memory of the whole
// run (compile, model, reachability, findings).
//
//   verify_bench [COMPONENTS]     default 40
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "simulate/simulator.h"
#include "tests/simulate_support.h"
#include "verify/verify.h"

namespace {

double cpu_s() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char **argv) {
  const int components = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const int stars = 32;
  sim_support::Chart_builder b;
  for (int k = 0; k < components; ++k) {
    b.input("a" + std::to_string(k));
    b.local("L" + std::to_string(k));
  }
  for (int k = 0; k < components; ++k) {
    const String a = "a" + std::to_string(k);
    const int first = static_cast<int>(b.states.size());
    for (int j = 0; j < stars; ++j)
      b.star("S" + std::to_string(k) + "_" + std::to_string(j), false,
             j == 20 ? std::vector<String>{"emit L" + std::to_string(k)} : std::vector<String>{});
    b.transition(-1, first, 1, "");
    for (int j = 0; j < stars; ++j) {
      const String cond = j == 19 || k == 0 ? a : a + " or L" + std::to_string(k - 1);
      b.transition(first + j, first + (j + 1) % stars, 0, cond);
    }
  }
  const auto chart = b.build();
  const double start = cpu_s();
  zsim::Simulator sim;
  String error;
  if (!sim.load(*chart, ".", error)) {
    std::cerr << error << std::endl;
    return 1;
  }
  const zver::Result r = zver::verify(*sim.compiled(), "", "");
  const double spent = cpu_s() - start;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("components: %d, stars: %d\nreachable states: %s\ndepth: %d\n", components,
              components * stars, r.reachable.c_str(), r.depth);
  std::printf("unreachable stars: %zu, transitions never taken: %zu, errors: %zu\n",
              r.unreachable_stars.size(), r.never_taken.size(), r.findings.size());
  std::printf("cpu: %.2f s, peak memory: %.1f MB\n", spent, u.ru_maxrss / 1024.0);
  return 0;
}
