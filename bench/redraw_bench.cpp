// Whole redraw of the chart view for charts of 2,000 and 100,000 stars (two
// transitions per star), on a real X display (run under xvfb-run). Each
// iteration redraws the sheet and waits until the X server has done the
// drawing. The raw replay sends the primitives that redraw draws on the
// sheet straight to the toolkit: the floor a redraw is compared with.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

#include "editor/visu.h"

namespace {

// Stars on a grid 50 wide spaced by `spacing` units; every star leaves to
// its right and lower neighbours, with conditions, actions and priorities.
znt_tpen_fichier grid_chart(double spacing, int stars = 2000) {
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

// Puts view on the window at the given scale and waits until it is shown.
void show(Fl_Window &window, visusynccharts &view, int scale) {
  view.fl_add_visusynccharts(&window, 10, 60, 950, 500, 50, scale);
  window.end();
  window.show();
  while (!window.visible()) Fl::wait(0.01);
  Fl::check();
}

void redraw(benchmark::State &state, double spacing, int scale, int stars = 2000,
            bool after_edit = false, int redraws = 1) {
  Fl_Window window(1000, 600, "redraw");
  visusynccharts view(grid_chart(spacing, stars));
  show(window, view, scale);
  for (auto _ : state) {
    // An edit renews the chart's signature: the first redraw after it tests
    // every item, the second indexes the chart again.
    if (after_edit) view.change_modif_signature();
    for (int k = 0; k < redraws; ++k) view.xforms_draw();
    XSync(fl_display, False);
  }
  view.fl_sup_visusynccharts();
}

struct call_log : ofl_recorder {
  std::vector<ofl_call> calls;
  void record(const ofl_call &c) override { calls.push_back(c); }
};

// Whether a recorded primitive lands on the sheet (x, y, w, h).
bool on_sheet(const ofl_call &c, int x, int y, int w, int h) {
  const std::vector<int> &a = c.args;
  int x0, y0, x1, y1;
  if (c.op == "circ" || c.op == "circf" || c.op == "circbound") {
    x0 = a[0], y0 = a[1], x1 = a[0] + a[2], y1 = a[1] + a[2];
  } else if (c.op == "text" || c.op == "rect" || c.op == "fill") {
    x0 = a[0], y0 = a[1] - c.size, x1 = a[0] + a[2], y1 = a[1] + a[3] + c.size;
  } else if (c.op == "arrowbound") {
    const int d = static_cast<int>(2 * std::hypot(a[2] - a[0], a[3] - a[1]));
    x0 = a[2], y0 = a[3], x1 = a[2] + d, y1 = a[3] + d;
  } else {
    x0 = std::min(a[0], a[2]) - 10, y0 = std::min(a[1], a[3]) - 10;
    x1 = std::max(a[0], a[2]) + 10, y1 = std::max(a[1], a[3]) + 10;
  }
  return x1 >= x && x0 <= x + w && y1 >= y && y0 <= y + h;
}

// The primitive as bare toolkit calls: no clipping, no tests.
void replay(const ofl_call &c) {
  const std::vector<int> &a = c.args;
  fl_color(Fl_Color(c.colour));
  if (c.op == "fill") {
    fl_rectf(a[0], a[1], a[2], a[3]);
  } else if (c.op == "line" || c.op == "dash_line") {
    fl_line(a[0], a[1], a[2], a[3]);
  } else if (c.op == "break_line") {
    const int ax = (3 * a[0] + a[2] + 2 * (a[1] - a[3])) / 4, ay = (3 * a[1] + a[3] + 2 * (a[2] - a[0])) / 4;
    const int bx = (a[0] + 3 * a[2] + 2 * (a[3] - a[1])) / 4, by = (a[1] + 3 * a[3] + 2 * (a[0] - a[2])) / 4;
    fl_line(a[0], a[1], ax, ay);
    fl_line(ax, ay, bx, by);
    fl_line(bx, by, a[2], a[3]);
  } else if (c.op == "rect") {
    fl_rect(a[0], a[1], a[2], a[3]);
  } else if (c.op == "circ") {
    fl_arc(a[0], a[1], a[2], a[2], 0, 360);
  } else if (c.op == "circf") {
    fl_pie(a[0], a[1], a[2], a[2], 0, 360);
  } else if (c.op == "circbound") {
    fl_pie(a[0], a[1], a[2], a[2], 0, 360);
    fl_color(FL_BLACK);
    fl_arc(a[0], a[1], a[2], a[2], 0, 360);
  } else if (c.op == "arrowbound") {
    const double l = std::hypot(a[2] - a[0], a[3] - a[1]);
    const double t = std::atan2(a[3] - a[1], a[2] - a[0]) * 180 / M_PI;
    fl_pie(a[2], a[3], int(2 * l), int(2 * l), 160 - t, 200 - t);
  } else if (c.op == "text") {
    fl_font(Fl_Font(c.face), Fl_Fontsize(c.size));
    fl_draw(c.text.c_str(), a[0], a[1], a[2], a[3], Fl_Align(c.align), nullptr, 0);
  } else if (c.op == "arrow_line") {
    const double th = std::atan2(a[3] - a[1], a[2] - a[0]);
    fl_line(a[2] - int(a[4] * std::cos(th - c.angle)), a[3] - int(a[4] * std::sin(th - c.angle)), a[2], a[3]);
    fl_line(a[2] - int(a[4] * std::cos(th + c.angle)), a[3] - int(a[4] * std::sin(th + c.angle)), a[2], a[3]);
    fl_line(a[0], a[1], a[2], a[3]);
  }
}

// The same chart and view as redraw(), drawn once into a recorder; then
// each iteration replays the primitives that land on the sheet.
void raw_replay(benchmark::State &state, double spacing, int scale, int stars) {
  Fl_Window window(1000, 600, "redraw");
  visusynccharts view(grid_chart(spacing, stars));
  show(window, view, scale);
  call_log log;
  view.ma_vision().set_recorder(&log);
  view.xforms_draw();
  view.ma_vision().set_recorder(nullptr);
  std::vector<ofl_call> visible;
  for (const ofl_call &c : log.calls)
    if (on_sheet(c, 10, 60, 950, 500)) visible.push_back(c);
  for (auto _ : state) {
    window.make_current();
    for (const ofl_call &c : visible) replay(c);
    XSync(fl_display, False);
  }
  state.counters["primitives"] = static_cast<double>(visible.size());
  view.fl_sup_visusynccharts();
}

// Every star on the sheet (scale 5: the whole grid is visible).
void BM_RedrawAllVisible(benchmark::State &state) { redraw(state, 1.0, 5); }
// The default scale: most of the chart lies beyond the sheet.
void BM_RedrawDefaultScale(benchmark::State &state) { redraw(state, 3.0, 30); }
// 100,000 stars at the default scale, and the raw replay of what shows.
void BM_RedrawDefaultScale100k(benchmark::State &state) { redraw(state, 3.0, 30, 100000); }
void BM_RawReplayDefaultScale100k(benchmark::State &state) { raw_replay(state, 3.0, 30, 100000); }
// The first redraw after an edit of the 100,000-star chart.
void BM_RedrawAfterEdit100k(benchmark::State &state) { redraw(state, 3.0, 30, 100000, true); }
// The first two redraws after an edit: the second pays for the index.
void BM_RedrawTwiceAfterEdit100k(benchmark::State &state) {
  redraw(state, 3.0, 30, 100000, true, 2);
}

}  // namespace

BENCHMARK(BM_RedrawAllVisible)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawDefaultScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawDefaultScale100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReplayDefaultScale100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAfterEdit100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawTwiceAfterEdit100k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
