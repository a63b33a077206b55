// What several benchmarks share: a quiet standard output while loading, and
// the large chart they load, check and export.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <list>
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

// The reaction benchmarks' chart: components of stars_per_component stars
// each; every star emits an output, leaves on a strong condition over inputs
// and on a weak one over the previous component's local, which it emits in
// turn (with_locals), so locals travel across components within each
// instant.
inline znt_tpen_fichier reaction_chart(int components, int stars_per_component, bool with_locals) {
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

}  // namespace bench_support
