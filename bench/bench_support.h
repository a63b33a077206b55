// What several benchmarks share: a quiet standard output while loading, and
// the large chart they load, check and export.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/znt_norm.h"

namespace bench_support {

// Silences the loader's progress line while timing.
struct QuietStdout {
  QuietStdout() : saved(dup(1)) { std::freopen("/dev/null", "w", stdout); }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  QuietStdout(const QuietStdout &) = delete;
  QuietStdout &operator=(const QuietStdout &) = delete;
  int saved;
};

// A parallel-automata chart of n stars and 2n transitions: every star leaves
// on "a and b" and on "not (a and b)", one initial transition; the second
// transition of each star has a control point when asked.
inline znt_tpen_fichier big_chart(int n, bool control_points) {
  znt_tpen_fichier chart("big", 1, {"bool"}, {{"bool", "a"}, {"bool", "b"}}, {}, {{"bool", "o"}},
                         {}, {}, {}, {}, {}, {}, {"emit o"});
  std::vector<znt_tpen_etat> states;
  std::vector<znt_tpen_transition> transitions;
  states.reserve(n);
  transitions.reserve(2 * static_cast<size_t>(n) + 1);
  transitions.emplace_back(-1, 0, 1, std::vector<double>{0.0, 0.0}, 0.5, 0.5, 0, "", list_int{});
  const std::vector<double> point =
      control_points ? std::vector<double>{1.5, 2.25} : std::vector<double>{};
  for (int i = 0; i < n; ++i) {
    states.emplace_back(1, "s" + std::to_string(i), (i % 300) * 3.0, (i / 300) * 3.0,
                        znt_run_instance(-1, ""), list_int{0});
    transitions.emplace_back(i, (i + 1) % n, 1, std::vector<double>{}, 0.5, 0.5, 0, "a and b",
                             list_int{0});
    transitions.emplace_back(i, (i + 2) % n, 1, point, 0.5, 1.5, 0, "not (a and b)", list_int{});
  }
  chart.install_etats(std::move(states));
  chart.install_transitions(std::move(transitions));
  chart.update_simple_connexite();
  chart.raj_pre_post_transitions();
  return chart;
}

}  // namespace bench_support
