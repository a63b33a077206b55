// The whole redraw skips stars and transitions that cannot reach the sheet,
// and only those: on a random chart spread far beyond the sheet, the redraw
// is the items' own drawings, in table order, for every item that reaches
// the sheet and for none that stays far from it.
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "editor/visu.h"

namespace {

struct call_log : ofl_recorder {
  std::vector<ofl_call> calls;
  void record(const ofl_call &c) override { calls.push_back(c); }
};

bool same(const ofl_call &a, const ofl_call &b) {
  return a.op == b.op && a.args == b.args && a.colour == b.colour && a.text == b.text;
}

// The sheet of the fixture, in window pixels.
const int L = 10, T = 60, R = 960, B = 560;

// The distance in pixels from a call's drawing to the sheet (0 when it
// reaches it). Texts count as wide as their byte count times the font size.
double distance_to_sheet(const ofl_call &c) {
  double x0, y0, x1, y1;
  const std::vector<int> &a = c.args;
  if (c.op == "circbound" || c.op == "circ" || c.op == "circf") {
    x0 = a[0], y0 = a[1], x1 = a[0] + a[2], y1 = a[1] + a[2];
  } else if (c.op == "arrowbound") {
    const double l = std::hypot(a[2] - a[0], a[3] - a[1]);
    x0 = a[2], y0 = a[3], x1 = a[2] + 2 * l, y1 = a[3] + 2 * l;
  } else if (c.op == "text") {
    const double w = static_cast<double>(c.text.size()) * c.size;
    x0 = a[0] - w, y0 = a[1], x1 = a[0] + a[2] + w, y1 = a[1] + a[3];
  } else {  // segments
    const double m = c.op == "arrow_line" ? a[4] : c.op == "break_line" ? std::abs(a[2] - a[0]) + std::abs(a[3] - a[1]) : 0;
    x0 = std::min(a[0], a[2]) - m, x1 = std::max(a[0], a[2]) + m;
    y0 = std::min(a[1], a[3]) - m, y1 = std::max(a[1], a[3]) + m;
  }
  const double dx = std::max({0.0, L - x1, x0 - R}), dy = std::max({0.0, T - y1, y0 - B});
  return std::max(dx, dy);
}

double distance_to_sheet(const std::vector<ofl_call> &calls) {
  double d = HUGE_VAL;
  for (const ofl_call &c : calls) d = std::min(d, distance_to_sheet(c));
  return d;
}

TEST(ViewCulling, WholeRedrawDrawsEveryItemThatReachesTheSheetAndNoFarOne) {
  for (int kind : {0, 2, 3}) {
    Fl_Window window{1000, 600};
    call_log log;
    visusynccharts view;
    view.def_modele(kind);
    view.def_nom_module("m");
    view.fl_add_visusynccharts(&window, L, T, R - L, B - T, 50, 30);
    view.change_scale(30);
    view.ma_vision().set_recorder(&log);
    view.add_fin_action("emit a_long_action_name_that_reaches_far");
    view.add_fin_action("x");

    unsigned seed = 99 + kind;
    auto next = [&](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    auto coordinate = [&](int from, int to) { return from + next((to - from) * 4) / 4.0; };
    const int stars = 300;
    for (int i = 0; i < stars; ++i) {
      const String name(1 + next(next(4) == 0 ? 60 : 4), 'n');
      list_int actions;
      for (int k = next(3); k > 0; --k) actions.push_back(next(3) - 0);
      znt_tpen_etat e(1 + next(2), name, coordinate(-60, 90), coordinate(-60, 80),
                      znt_run_instance(-1, ""), actions);
      e.change_mon_diametre(0.5 + next(8) / 2.0);
      view.add_fin_etat(e);
    }
    for (int i = 0; i < 600; ++i) {
      std::vector<double> points;
      for (int k = next(3); k > 0; --k) {
        points.push_back(coordinate(-60, 90));
        points.push_back(coordinate(-60, 80));
      }
      const String condition(1 + next(next(5) == 0 ? 80 : 6), 'c');
      view.add_fin_transition(znt_tpen_transition(next(stars + 1) - 1, next(stars + 1) - 1,
                                                  next(4), points, coordinate(-60, 90),
                                                  coordinate(-60, 80), next(4) - 1, condition,
                                                  next(2) ? list_int{0} : list_int{}));
    }

    // One view redrawn at several scroll offsets: each redraw after the
    // first reuses what the first one prepared.
    view.xforms_draw();
    for (const auto &scroll : {std::make_pair(0, 0), std::make_pair(1500, 900),
                               std::make_pair(-1700, -1300), std::make_pair(700, -200)}) {
    SCOPED_TRACE("scroll " + std::to_string(scroll.first) + "," + std::to_string(scroll.second));
    view.xforms_hslide(scroll.first);
    view.xforms_vslide(scroll.second);
    // Each item's own drawing, without culling.
    std::vector<std::vector<ofl_call>> items;
    for (int i = 0; i < view.nbr_etats(); ++i) {
      log.calls.clear();
      view.step_xforms_draw(i, 255);
      view.actions_xforms_draw(i, 255);
      items.push_back(log.calls);
    }
    for (int i = 0; i < view.nbr_transitions(); ++i) {
      log.calls.clear();
      view.trans_xforms_draw(i, kind, 56);
      items.push_back(log.calls);
    }

    log.calls.clear();
    view.xforms_draw();
    ASSERT_FALSE(log.calls.empty());
    ASSERT_EQ(log.calls[0].op, "fill");
    size_t at = 1;
    int drawn = 0, reaching = 0, far_drawn = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const std::vector<ofl_call> &item = items[i];
      bool whole = !item.empty() && at + item.size() <= log.calls.size();
      for (size_t k = 0; whole && k < item.size(); ++k) whole = same(item[k], log.calls[at + k]);
      bool label_only = false;
      if (whole) {
        at += item.size();
      } else if (i >= static_cast<size_t>(stars) && !item.empty() && item.back().op == "text" &&
                 at < log.calls.size() && same(item.back(), log.calls[at])) {
        label_only = true;
        ++at;
      }
      const double d = distance_to_sheet(item);
      if (d == 0) {
        ++reaching;
        // A transition whose lines miss the sheet may show its label alone.
        EXPECT_TRUE(whole || (label_only && distance_to_sheet(item.back()) == 0))
            << "item " << i << " reaches the sheet but was skipped";
      }
      if (whole || label_only) {
        ++drawn;
        if (d > 2000) ++far_drawn;
      }
    }
    EXPECT_EQ(at, log.calls.size() - (kind >= 1 ? 4 * view.SC_xmin().size() : 0))
        << "calls that belong to no item";
    EXPECT_GT(reaching, 5);
    EXPECT_EQ(far_drawn, 0);
    EXPECT_LT(drawn, static_cast<int>(items.size()) * 3 / 4);
    }
  }
}

// The redraw of a chart as a view drawing it for the first time makes it.
std::vector<ofl_call> first_redraw(const znt_tpen_fichier &chart, int hscroll, int vscroll) {
  Fl_Window window{1000, 600};
  call_log log;
  visusynccharts fresh(chart);
  fresh.fl_add_visusynccharts(&window, L, T, R - L, B - T, 50, 30);
  fresh.xforms_hslide(hscroll);
  fresh.xforms_vslide(vscroll);
  fresh.ma_vision().set_recorder(&log);
  fresh.xforms_draw();
  fresh.ma_vision().set_recorder(nullptr);
  fresh.fl_sup_visusynccharts();
  return log.calls;
}

bool same(const std::vector<ofl_call> &a, const std::vector<ofl_call> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// Whether a star's disc is drawn with its centre at unit (x, y) of the view.
bool disc_at(const std::vector<ofl_call> &calls, const visusynccharts &view, double x, double y) {
  const int s = view.mon_echelle();
  const int d = static_cast<int>(1.0 * s);  // the fixture's stars have diameter 1
  const int left = static_cast<int>(L - view.mon_hscroll() + x * s - d / 2.0);
  const int top = static_cast<int>(T - view.mon_vscroll() + y * s - d / 2.0);
  for (const ofl_call &c : calls)
    if (c.op == "circbound" && c.args == std::vector<int>{left, top, d}) return true;
  return false;
}

// After each edit the redraw shows the chart as it now is: the same calls
// as a view that never drew the chart before, and the edited item at its
// new place. The fixture spreads stars far beyond the sheet, so that an
// item brought onto it comes from cells the sheet did not show before.
TEST(ViewCulling, EveryEditIsDrawnAtItsNewPlace) {
  struct edit_case {
    const char *name;
    std::function<void(visusynccharts &)> edit;
    double x, y;  // a star's centre that must show afterwards, or x < 0
  };
  const edit_case cases[] = {
      {"star moved onto the sheet", [](visusynccharts &v) { v.step_xforms_move(0, L + 4 * 30, T + 5 * 30); }, 4, 5},
      {"star added", [](visusynccharts &v) {
         znt_tpen_etat e(1, "new", 7, 3, znt_run_instance(-1, ""), list_int{});
         e.change_mon_diametre(1);
         v.add_fin_etat(e);
         v.add_fin_transition(znt_tpen_transition(v.nbr_etats() - 1, 2, 0, {}, 8, 4, 1, "c", {}));
       }, 7, 3},
      {"star on the sheet deleted", [](visusynccharts &v) { v.sup_etat(2); }, -1, 0},
      {"control point dragged onto the sheet",
       [](visusynccharts &v) { v.trans_xforms_move(1, L + 9 * 30, T + 9 * 30); }, -1, 0},
      {"label dragged onto the sheet",
       [](visusynccharts &v) { v.cond_trans_xforms_move(1, L + 12 * 30, T + 2 * 30); }, -1, 0},
  };
  // Stars with diameter 1: two far beyond the sheet joined by a transition
  // with a control point and a label there too, two on the sheet.
  auto build = [](visusynccharts &v) {
    v.def_modele(3);
    v.def_nom_module("m");
    for (const auto &p : {std::make_pair(200.0, 150.0), std::make_pair(260.0, 150.0),
                          std::make_pair(10.0, 8.0), std::make_pair(14.0, 10.0)}) {
      znt_tpen_etat e(1, "s", p.first, p.second, znt_run_instance(-1, ""), list_int{});
      e.change_mon_diametre(1);
      v.add_fin_etat(e);
    }
    v.add_fin_transition(znt_tpen_transition(2, 3, 0, {}, 11, 8, 1, "a", {}));
    v.add_fin_transition(znt_tpen_transition(0, 1, 0, {230, 140}, 230, 150, 1, "far", {}));
    v.update_simple_connexite();
    v.raj_pre_post_transitions();
  };
  for (const edit_case &c : cases) {
    SCOPED_TRACE(c.name);
    Fl_Window window{1000, 600};
    call_log log;
    visusynccharts view;
    view.fl_add_visusynccharts(&window, L, T, R - L, B - T, 50, 30);
    build(view);
    view.ma_vision().set_recorder(&log);
    // Redrawn twice, once for the chart's change, once unchanged: what the
    // view keeps for an unchanged chart is then in use.
    view.xforms_draw();
    log.calls.clear();
    view.xforms_draw();
    const std::vector<ofl_call> before = log.calls;

    c.edit(view);
    for (int redraw = 0; redraw < 3; ++redraw) {
      log.calls.clear();
      view.xforms_draw();
      EXPECT_FALSE(same(log.calls, before)) << "the edit changes nothing on the sheet";
      EXPECT_TRUE(same(log.calls, first_redraw(view, 0, 0))) << "redraw " << redraw;
      if (c.x >= 0) {
        EXPECT_TRUE(disc_at(log.calls, view, c.x, c.y)) << "redraw " << redraw;
      }
    }

    // Undone in place: the chart as it was before the edit comes back over
    // the view, and is drawn as before.
    visusynccharts earlier;
    build(earlier);
    static_cast<znt_tpen_fichier &>(view) = earlier;
    for (int redraw = 0; redraw < 3; ++redraw) {
      log.calls.clear();
      view.xforms_draw();
      EXPECT_TRUE(same(log.calls, before)) << "the undone chart is drawn as before the edit";
    }
    view.ma_vision().set_recorder(nullptr);
  }
}

}  // namespace
