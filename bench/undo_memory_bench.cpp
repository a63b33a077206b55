// Memory of the edit history: 999 edits of a SyncCharts chart of N stars and
// 2N labelled transitions, each filed as one step. Each case makes one kind
// of edit (or a mix of all of them); reports the resident memory the history
// adds, the history's own estimate and how many steps it keeps. Run one size
// per process (--benchmark_filter=/10000) for clean figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "edit/clipboard.h"

namespace {

// Resident set size in bytes.
double resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * sysconf(_SC_PAGESIZE);
}

enum edit_kind { move_one, insert_connect, delete_one, dialog, paste_two, mix };

// Edit number i of the given kind (a mix takes each kind in turn).
void edit(znt_tpen_fichier &chart, edit_history &history, edit_kind kind, int i) {
  const int n = chart.nbr_etats();
  const int s = (i * 7919) % n;
  if (kind == mix) kind = static_cast<edit_kind>(i % 5);
  switch (kind) {
    case move_one: {
      star_move move(chart, {s});
      move.to(chart, 1, 1);
      move.finish(chart, history);
      break;
    }
    case insert_connect:
      if (i % 2 == 0)
        insert_star(chart, history, znt_tpen_etat(1, "new", 1, 1, znt_run_instance(-1, "")));
      else
        insert_transition(chart, history, znt_tpen_transition(s, n - 1, 1, {}, 1, 1));
      break;
    case delete_one:
      delete_elements(chart, history, {s}, {});
      break;
    case dialog: {
      edit_checkpoint checkpoint(chart);
      chart.add_fin_action("emit o" + std::to_string(i));
      znt_tpen_etat star = chart.ma_table_etats()[s];
      star.replace_nom("renamed" + std::to_string(i));
      star.add_action(chart.nbr_actions() - 1);
      replace_star(chart, history, checkpoint, s, star);
      break;
    }
    case paste_two:
      paste_fragment(chart, history, copy_fragment(chart, {s, (s + 1) % n}), 1, 1);
      break;
    case mix:
      break;
  }
}

void BM_UndoHistory999Edits(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const edit_kind kind = static_cast<edit_kind>(state.range(1));
  for (auto _ : state) {
    znt_tpen_fichier chart = bench_support::big_chart(n, true);
    const double before = resident_bytes();
    {
      edit_history history;
      for (int i = 0; i < 999; ++i) edit(chart, history, kind, i);
      const double grown = resident_bytes() - before;
      state.counters["history_MB"] = grown / 1e6;
      state.counters["estimate_MB"] = static_cast<double>(history.bytes()) / 1e6;
      state.counters["steps_kept"] = static_cast<double>(history.undo_steps());
      state.counters["budget_MB"] = static_cast<double>(history.byte_budget()) / 1e6;
    }
  }
}
BENCHMARK(BM_UndoHistory999Edits)
    ->ArgsProduct({{2000, 10000}, {move_one, insert_connect, delete_one, dialog, paste_two, mix}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
