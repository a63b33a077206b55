// The automatic layout: its time on generated charts of 100 to 2,000 stars
// (many small automata, automata of the sizes where the engines change, or
// one large automaton), and the edge crossings of the
// shipped examples before and after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "layout/chart_layout.h"
#include "model/znt_geometry.h"

namespace {

// n stars in automata of `size` stars (one automaton when size >= n): each
// star leaves for the next one of its automaton and for a farther one, every
// fifth star has a self-loop, every transition a label; an initial
// transition per automaton; every star on one point.
znt_tpen_fichier generated(int n, int size) {
  znt_tpen_fichier chart("gen", 3, {"pure"}, {{"pure", "a"}, {"pure", "b"}}, {}, {{"pure", "o"}},
                         {}, {}, {}, {}, {}, {}, {"emit o"});
  std::vector<znt_tpen_etat> states;
  std::vector<znt_tpen_transition> transitions;
  for (int i = 0; i < n; ++i)
    states.emplace_back(1, "s" + std::to_string(i), 0.0, 0.0, znt_run_instance(-1, ""), list_int{});
  for (int first = 0; first < n; first += size) {
    const int m = std::min(size, n - first);
    transitions.emplace_back(-1, first, 1, std::vector<double>{0.0, 0.0}, 0, 0, 0, "", list_int{});
    for (int k = 0; k < m; ++k) {
      const int s = first + k;
      transitions.emplace_back(s, first + (k + 1) % m, 1, std::vector<double>{}, 0, 0, 0, "a",
                               list_int{0});
      transitions.emplace_back(s, first + (k * 7 + 3) % m, 0, std::vector<double>{}, 0, 0, 1,
                               "b and not a", list_int{});
      if (k % 5 == 0)
        transitions.emplace_back(s, s, 0, std::vector<double>{}, 0, 0, -1, "", list_int{});
    }
  }
  chart.install_etats(std::move(states));
  chart.install_transitions(std::move(transitions));
  chart.update_simple_connexite();
  chart.raj_pre_post_transitions();
  return chart;
}

void lay_out(benchmark::State &state, int size) {
  const int n = static_cast<int>(state.range(0));
  const znt_tpen_fichier chart = generated(n, size);
  for (auto _ : state) {
    znt_layout layout;
    String error;
    if (!compute_layout(chart, layout, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(layout);
  }
  state.counters["transitions"] = chart.nbr_transitions();
}

void BM_layout_automata_of_10(benchmark::State &state) { lay_out(state, 10); }
void BM_layout_automata_of_40(benchmark::State &state) { lay_out(state, 40); }
void BM_layout_automata_of_50(benchmark::State &state) { lay_out(state, 50); }
void BM_layout_automata_of_60(benchmark::State &state) { lay_out(state, 60); }
void BM_layout_one_automaton(benchmark::State &state) { lay_out(state, 1 << 30); }

BENCHMARK(BM_layout_automata_of_10)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
// The largest automata whose transitions follow dot's routes, in the largest
// chart where they do (200 stars).
BENCHMARK(BM_layout_automata_of_40)->Arg(100)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_layout_automata_of_50)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
// The largest automata dot lays out; larger ones take the layered engine.
BENCHMARK(BM_layout_automata_of_60)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_layout_one_automaton)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// Whether segments ab and cd cross at a point inside both.
bool cross(const znt_vertex &a, const znt_vertex &b, const znt_vertex &c, const znt_vertex &d) {
  auto side = [](const znt_vertex &p, const znt_vertex &q, const znt_vertex &r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Crossings between the drawn lines of two different transitions.
int crossings(const znt_tpen_fichier &chart) {
  std::vector<std::vector<znt_vertex>> lines;
  for (int i = 0; i < chart.nbr_transitions(); ++i)
    lines.push_back(transition_polyline(chart, chart.ma_table_transitions()[i], 1).vertices);
  int count = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      for (size_t a = 0; a + 1 < lines[i].size(); ++a)
        for (size_t b = 0; b + 1 < lines[j].size(); ++b)
          count += cross(lines[i][a], lines[i][a + 1], lines[j][b], lines[j][b + 1]);
  return count;
}

// The crossings of an example as shipped and after the layout, as counters.
void BM_crossings(benchmark::State &state, const char *name) {
  const std::unique_ptr<znt_tpen_fichier> chart =
      parse_silently(std::string(ZENTIX_EXAMPLES) + "/" + name + ".znt");
  if (!chart) {
    state.SkipWithError("cannot load the example");
    return;
  }
  const int before = crossings(*chart);
  String error;
  for (auto _ : state) {
    znt_tpen_fichier laid_out = *chart;
    if (!lay_out_chart(laid_out, error)) state.SkipWithError(error.c_str());
    state.counters["after"] = crossings(laid_out);
  }
  state.counters["before"] = before;
}

BENCHMARK_CAPTURE(BM_crossings, abro, "abro")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, abro_ab, "abro_ab")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, alarm, "alarm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, causality, "causality")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, counter, "counter")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, local, "local")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, pulse, "pulse")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, toggle, "toggle")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, two_lights, "two_lights")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_crossings, vending, "vending")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
