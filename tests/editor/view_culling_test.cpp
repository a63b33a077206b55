// The whole redraw skips stars and transitions that cannot reach the sheet,
// and only those: on a random chart spread far beyond the sheet, the redraw
// is the items' own drawings, in table order, for every item that reaches
// the sheet and for none that stays far from it.
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    EXPECT_GT(reaching, 20);
    EXPECT_EQ(far_drawn, 0);
    EXPECT_LT(drawn, static_cast<int>(items.size()) * 3 / 4);
  }
}

}  // namespace
