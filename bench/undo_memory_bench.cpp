// Memory of the editor's undo history: 999 edits of a 10,000-star chart, each
// filed as the command loop files it (a copy of the chart before the edit).
// Reports the resident memory the history adds and how many steps it keeps;
// run one size per process (--benchmark_filter=/10000) for clean figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <list>

#include "editor/zentix_int_lien.h"

namespace {

// N stars and 2N labelled transitions, every star with an action.
visusynccharts make_chart(int n) {
  znt_tpen_fichier chart("big", 3, {"boolean"}, {{"boolean", "a"}, {"boolean", "b"}}, {},
                         {{"boolean", "o"}}, {}, {}, {}, {}, {}, {}, {"emit o"});
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
  for (int i = 0; i < n; ++i) {
    states.emplace_back(1, "star" + std::to_string(i), (i % 300) * 3.0, (i / 300) * 3.0,
                        znt_run_instance(-1, ""), list_int{0});
    transitions.emplace_back(i, (i + 1) % n, 1, std::vector<double>{}, 0.5, 0.5, 0, "a and b",
                             list_int{0});
    transitions.emplace_back(i, (i + 2) % n, 1, std::vector<double>{1.0, 2.0}, 0.5, 1.5, 0,
                             "not (a and b)", list_int{});
  }
  chart.parse_etats(states);
  chart.parse_transitions(transitions);
  chart.update_simple_connexite();
  chart.raj_pre_post_transitions();
  return visusynccharts(chart);
}

// Resident set size in bytes.
double resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * sysconf(_SC_PAGESIZE);
}

void BM_UndoHistory999Edits(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    visusynccharts chart = make_chart(n);
    const double before = resident_bytes();
    {
      enregvisusynccharts history;
      for (int edit = 0; edit < 999; ++edit) {
        // The loop files the chart as it was, then the edit moves one star.
        history.memorize(&chart);
        znt_tpen_etat &star = chart.ma_table_etats()[edit % n];
        star.change_ma_posx(star.ma_posx() + 1);
        chart.change_modif_signature();
      }
      const double grown = resident_bytes() - before;
      state.counters["history_MB"] = grown / 1e6;
      state.counters["steps_kept"] = history.size();
      state.counters["estimate_MB"] = static_cast<double>(history.bytes()) / 1e6;
      state.counters["MB_per_step"] = grown / 1e6 / history.size();
    }
  }
}
BENCHMARK(BM_UndoHistory999Edits)->Arg(2000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
