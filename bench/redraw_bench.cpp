// Whole redraw of the chart view for a chart of 2,000 stars and 4,000
// transitions, on a real X display (run under xvfb-run). Each iteration
// redraws the sheet and waits until the X server has done the drawing.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>

#include <list>
#include <vector>

#include "editor/visu.h"

namespace {

const int stars = 2000;

// Stars on a 50 x 40 grid spaced by `spacing` units; every star leaves to
// its right and lower neighbours, with conditions, actions and priorities.
znt_tpen_fichier grid_chart(double spacing) {
  znt_tpen_fichier chart("big", 3, {"boolean"}, {{"boolean", "a"}}, {}, {{"boolean", "o"}}, {},
                         {}, {}, {}, {}, {}, {"emit o"});
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
  for (int i = 0; i < stars; ++i) {
    states.emplace_back(1 + i % 2, "s" + std::to_string(i), 1 + (i % 50) * spacing,
                        1 + (i / 50) * spacing, znt_run_instance(-1, ""), list_int{0});
    const double x = 1 + (i % 50) * spacing, y = 1 + (i / 50) * spacing;
    transitions.emplace_back(i, (i + 1) % stars, i % 4, std::vector<double>{}, x + 0.5, y + 0.2,
                             1, "a", list_int{0});
    transitions.emplace_back(i, (i + 50) % stars, 1, std::vector<double>{x + 0.3, y + 0.6},
                             x + 0.2, y + 0.5, -1, "not a", list_int{});
  }
  chart.parse_etats(states);
  chart.parse_transitions(transitions);
  chart.update_simple_connexite();
  chart.raj_pre_post_transitions();
  return chart;
}

void redraw(benchmark::State &state, double spacing, int scale) {
  Fl_Window window(1000, 600, "redraw");
  visusynccharts view(grid_chart(spacing));
  view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, scale);
  window.end();
  window.show();
  while (!window.visible()) Fl::wait(0.01);
  Fl::check();
  for (auto _ : state) {
    view.xforms_draw();
    XSync(fl_display, False);
  }
  view.fl_sup_visusynccharts();
}

// Every star on the sheet (scale 5: the whole grid is visible).
void BM_RedrawAllVisible(benchmark::State &state) { redraw(state, 1.0, 5); }
// The default scale: most of the chart lies beyond the sheet.
void BM_RedrawDefaultScale(benchmark::State &state) { redraw(state, 3.0, 30); }

}  // namespace

BENCHMARK(BM_RedrawAllVisible)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawDefaultScale)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
