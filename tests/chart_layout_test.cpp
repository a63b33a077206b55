// Automatic layout: on generated charts (piled-up or scattered stars, 1 to 20
// components, self-loops, initial and final transitions, long labels), stars
// and labels never overlap, every coordinate is on the sheet, the drawing
// starts near its top-left corner, and the result depends on the chart's
// structure and texts only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "export/export_text.h"
#include "layout/chart_layout.h"
#include "model/znt_geometry.h"
#include "test_support.h"

namespace {

using test_support::TempDir;

// A small deterministic generator, the same on every machine.
struct lcg {
  unsigned state;
  int below(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
  }
  bool chance(int percent) { return below(100) < percent; }
};

const char *const conditions[] = {"",
                                  "a",
                                  "not b",
                                  "a and b",
                                  "tick and not (reset or stop) and counter_overflow_signal",
                                  "pre(a) or b"};

// A chart of the given number of components, each a connected automaton of
// `smallest` to `largest` stars; with piled, every star and point stands at (5, 5),
// else at random places (the structure does not depend on it).
znt_tpen_fichier generated(unsigned seed, int components, bool piled, int smallest,
                           int largest) {
  lcg structure{seed}, places{seed * 7 + 1};
  auto place = [&]() { return piled ? 5.0 : places.below(400) / 10.0; };
  znt_tpen_fichier chart(
      "gen", 3, {"pure"}, {}, {}, {}, {}, {},
      {znt_declaration_progs("", "a_run_with_a_long_name.znt", "a_run_with_a_long_name", {}, {}, {})},
      {}, {}, {}, {"emit o", "counter := counter + 1; emit a_rather_long_output_name"});
  auto transition = [&](int source, int target, int points) {
    std::vector<double> p;
    for (int k = 0; k < points; ++k) {
      p.push_back(place());
      p.push_back(place());
    }
    const int priority = structure.below(7) - 1;
    String condition = conditions[structure.below(6)];
    list_int actions;
    if (structure.chance(30)) actions.push_back(structure.below(2));
    chart.add_fin_transition(znt_tpen_transition(source, target, structure.below(4), p, place(),
                                                 place(), priority, condition, actions));
  };
  for (int c = 0; c < components; ++c) {
    const int first = chart.nbr_etats(), n = smallest + structure.below(largest - smallest + 1);
    for (int k = 0; k < n; ++k) {
      String name = structure.chance(20) ? String("")
                    : structure.chance(10) ? String("a_star_with_a_long_name")
                                           : "s" + std::to_string(c) + "_" + std::to_string(k);
      list_int actions;
      if (structure.chance(25)) actions.push_back(structure.below(2));
      if (structure.chance(10)) actions.push_back(0);
      const znt_run_instance run = structure.chance(10) ? znt_run_instance(0, "") : znt_run_instance();
      znt_tpen_etat star(structure.chance(15) ? 2 : 1, name, place(), place(), run, actions);
      chart.add_fin_etat(star);
    }
    transition(-1, first, 1);  // the initial transition
    for (int k = 1; k < n; ++k) {
      const int other = first + structure.below(k);
      if (structure.chance(50))
        transition(other, first + k, structure.below(3));
      else
        transition(first + k, other, structure.below(3));
    }
    for (int extra = structure.below(n + 1); extra > 0; --extra)
      transition(first + structure.below(n), first + structure.below(n), structure.below(3));
    for (int loops = structure.chance(40) ? 1 + structure.below(3) : 0; loops > 0; --loops) {
      const int s = first + structure.below(n);
      transition(s, s, 2);
    }
    if (structure.chance(30)) transition(first + structure.below(n), -1, 1);
  }
  return chart;
}

// The box of a text the SVG export draws in its 0.4-unit font, anchored at
// (x, y) (its left end, or its middle when centred): 0.75 em a character,
// from 1 em above y to 0.6 em below, as the export estimates its page.
znt_box svg_text_box(double x, double y, size_t characters, bool centred) {
  const double width = 0.3 * static_cast<double>(characters);
  const double left = centred ? x - width / 2 : x;
  return {left, y - 0.4, left + width, y + 0.24};
}

// A text as the view draws it and as the SVG export does.
struct drawn_text {
  int owner;  // star or transition
  const char *what;
  znt_box view, svg;
};

// The texts drawn with a star. The view: 3.4 characters a unit and half a
// unit high, its name centred three quarters of the diameter above its
// centre, its run's module name centred on it, its actions one every half
// unit from the height of its centre, three quarters of the diameter right.
// The SVG export: the name on the same line, the run's name on the centre,
// the actions 0.75 units right of the circle, one every 0.4 unit from 0.1
// unit above the centre.
std::vector<drawn_text> star_texts(const znt_tpen_fichier &chart) {
  std::vector<drawn_text> texts;
  for (int i = 0; i < chart.nbr_etats(); ++i) {
    const znt_tpen_etat &star = chart.ma_table_etats()[i];
    const double x = star.ma_posx(), y = star.ma_posy(), d = star.mon_diametre();
    auto centred = [&](const char *what, const String &text, double cy) {
      const size_t n = shown_characters(text);
      const double half_width = static_cast<double>(n) / 3.4 / 2;
      texts.push_back({i, what, {x - half_width, cy - 0.25, x + half_width, cy + 0.25},
                       svg_text_box(x, cy, n, true)});
    };
    if (!star.mon_nom().empty()) centred("name", star.mon_nom(), y - 0.75 * d);
    if (chart.valid_run_ident(star.mon_ident_run()))
      centred("run name", chart.ma_table_progs_externes()[star.mon_ident_run()].nom_module(), y);
    int row = 0;
    for (int a : star.mes_actions()) {
      if (chart.valid_action_ident(a)) {
        const size_t n = shown_characters(chart.ma_table_actions()[a]);
        texts.push_back({i, "action", label_box_at(x + 0.75 * d, y + 0.5 * row - 0.5, n),
                         svg_text_box(x + d / 2 + 0.75, y - 0.1 + 0.4 * row, n, false)});
      }
      ++row;
    }
  }
  return texts;
}

// The labels of the transitions: the view draws one from its position, the
// SVG export centres it half a unit right of and below it.
std::vector<drawn_text> transition_labels(const znt_tpen_fichier &chart) {
  std::vector<drawn_text> labels;
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_tpen_transition &t = chart.ma_table_transitions()[i];
    const String label = transition_label(t, chart.ma_table_actions(), chart.nbr_actions());
    if (label.empty()) continue;
    labels.push_back({i, "label", transition_label_box(t, label),
                      svg_text_box(t.posx_receptivite() + 0.5, t.posy_receptivite() + 0.5,
                                   shown_characters(label), true)});
  }
  return labels;
}

bool boxes_overlap(const znt_box &a, const znt_box &b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Whether the view's or the export's boxes of two texts overlap.
bool texts_overlap(const drawn_text &a, const drawn_text &b) {
  for (const znt_box *p : {&a.view, &a.svg})
    for (const znt_box *q : {&b.view, &b.svg})
      if (boxes_overlap(*p, *q)) return true;
  return false;
}

bool box_meets_circle(const znt_box &b, double x, double y, double r) {
  const double dx = std::max({b.x0 - x, 0.0, x - b.x1}), dy = std::max({b.y0 - y, 0.0, y - b.y1});
  return dx * dx + dy * dy < r * r;
}

// Whether the segment from a to b passes through the inside of box.
bool segment_crosses_box(znt_vertex a, znt_vertex b, const znt_box &box) {
  double t0 = 0, t1 = 1;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double lo[2] = {box.x0 - a.x, box.y0 - a.y}, hi[2] = {box.x1 - a.x, box.y1 - a.y};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (lo[k] >= 0 || hi[k] <= 0) return false;
      continue;
    }
    double enter = lo[k] / d[k], leave = hi[k] / d[k];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
  }
  return t0 < t1;
}

// The segments a transition between stars is drawn with: from its
// source's circle through its points to its target's circle (or its last
// point); none for self-loops and initial transitions.
std::vector<std::pair<znt_vertex, znt_vertex>> drawn_segments(const znt_tpen_fichier &chart,
                                                              const znt_tpen_transition &t) {
  std::vector<std::pair<znt_vertex, znt_vertex>> out;
  const znt_transition_ends e = transition_ends(chart, t);
  if (!e.source || e.source == e.target) return out;
  std::vector<znt_vertex> v{{e.source->ma_posx(), e.source->ma_posy()}};
  const std::vector<double> &p = t.liste_positions();
  for (size_t k = 0; k + 1 < p.size(); k += 2) v.push_back({p[k], p[k + 1]});
  if (e.target) v.push_back({e.target->ma_posx(), e.target->ma_posy()});
  auto cut = [](znt_vertex &end, const znt_vertex &towards, double r) {
    const double l = std::hypot(towards.x - end.x, towards.y - end.y);
    if (l > r) end = {end.x + r / l * (towards.x - end.x), end.y + r / l * (towards.y - end.y)};
  };
  if (v.size() < 2) return out;
  cut(v.front(), v[1], e.source->mon_diametre() / 2);
  if (e.target) cut(v.back(), v[v.size() - 2], e.target->mon_diametre() / 2);
  for (size_t k = 0; k + 1 < v.size(); ++k) out.push_back({v[k], v[k + 1]});
  return out;
}

// Transitions whose line runs through the name of the star they leave or
// enter, as "transition i, star s".
std::vector<std::string> lines_through_their_names(const znt_tpen_fichier &chart) {
  std::vector<std::string> found;
  const std::vector<drawn_text> texts = star_texts(chart);
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_tpen_transition &t = chart.ma_table_transitions()[i];
    const auto segments = drawn_segments(chart, t);
    for (const drawn_text &text : texts) {
      if (std::string(text.what) != "name" ||
          (text.owner != t.mon_ident_etat_amont() && text.owner != t.mon_ident_etat_aval()))
        continue;
      bool crosses = false;
      for (const auto &s : segments)
        for (const znt_box *b : {&text.view, &text.svg})
          crosses = crosses || segment_crosses_box(s.first, s.second, *b);
      if (crosses)
        found.push_back("transition " + std::to_string(i) + ", star " + std::to_string(text.owner));
    }
  }
  return found;
}

// Everything a layout must give, checked on a laid-out chart.
void expect_sound_layout(const znt_tpen_fichier &chart) {
  const znt_tpen_etat *s = chart.ma_table_etats();
  const znt_tpen_transition *t = chart.ma_table_transitions();
  // Where the drawing starts: circles, points and label boxes.
  double left = HUGE_VAL, top = HUGE_VAL;
  auto reach = [&](double x, double y) {
    left = std::min(left, x);
    top = std::min(top, y);
  };
  for (int i = 0; i < chart.nbr_etats(); ++i) {
    const double r = s[i].mon_diametre() / 2;
    EXPECT_GE(s[i].ma_posx() - r, 0) << "star " << i;
    EXPECT_GE(s[i].ma_posy() - r, 0) << "star " << i;
    reach(s[i].ma_posx() - r, s[i].ma_posy() - r);
    for (int j = 0; j < i; ++j)
      EXPECT_GE(std::hypot(s[i].ma_posx() - s[j].ma_posx(), s[i].ma_posy() - s[j].ma_posy()),
                r + s[j].mon_diametre() / 2)
          << "stars " << j << " and " << i;
  }
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const std::vector<double> &p = t[i].liste_positions();
    for (double v : p) EXPECT_GE(v, 0) << "transition " << i;
    for (size_t k = 0; k + 1 < p.size(); k += 2) reach(p[k], p[k + 1]);
    EXPECT_GE(t[i].posx_receptivite(), 0) << "transition " << i;
    EXPECT_GE(t[i].posy_receptivite(), 0) << "transition " << i;
  }
  const std::vector<drawn_text> labels = transition_labels(chart);
  const std::vector<drawn_text> texts = star_texts(chart);
  for (const drawn_text &label : labels) {
    reach(std::min(label.view.x0, label.svg.x0), std::min(label.view.y0, label.svg.y0));
    for (const drawn_text &other : labels) {
      if (&other == &label) break;
      EXPECT_FALSE(texts_overlap(label, other))
          << "labels of transitions " << other.owner << " and " << label.owner;
    }
    for (int i = 0; i < chart.nbr_etats(); ++i)
      for (const znt_box *b : {&label.view, &label.svg})
        EXPECT_FALSE(box_meets_circle(*b, s[i].ma_posx(), s[i].ma_posy(), s[i].mon_diametre() / 2))
            << "label of transition " << label.owner << " and star " << i;
    for (const drawn_text &text : texts)
      EXPECT_FALSE(texts_overlap(label, text))
          << "label of transition " << label.owner << " and " << text.what << " of star "
          << text.owner;
  }
  // A star's texts stay clear of the other stars and their texts.
  for (size_t a = 0; a < texts.size(); ++a) {
    for (size_t b = 0; b < a; ++b) {
      if (texts[a].owner == texts[b].owner) continue;
      EXPECT_FALSE(texts_overlap(texts[a], texts[b]))
          << texts[b].what << " of star " << texts[b].owner << " and " << texts[a].what
          << " of star " << texts[a].owner;
    }
    for (int i = 0; i < chart.nbr_etats(); ++i) {
      if (i == texts[a].owner) continue;
      for (const znt_box *b : {&texts[a].view, &texts[a].svg})
        EXPECT_FALSE(box_meets_circle(*b, s[i].ma_posx(), s[i].ma_posy(), s[i].mon_diametre() / 2))
            << texts[a].what << " of star " << texts[a].owner << " and star " << i;
    }
  }
  if (left < HUGE_VAL) {
    EXPECT_LE(left, 5);
    EXPECT_LE(top, 5);
  }
}

void lay_out(znt_tpen_fichier &chart) {
  String error;
  ASSERT_TRUE(lay_out_chart(chart, error)) << error;
}

// Stars, points and labels of two charts, equal within tolerance.
void expect_same_places(const znt_tpen_fichier &a, const znt_tpen_fichier &b,
                        double tolerance = 0) {
  ASSERT_EQ(a.nbr_etats(), b.nbr_etats());
  ASSERT_EQ(a.nbr_transitions(), b.nbr_transitions());
  for (int i = 0; i < a.nbr_etats(); ++i) {
    EXPECT_NEAR(a.ma_table_etats()[i].ma_posx(), b.ma_table_etats()[i].ma_posx(), tolerance)
        << "star " << i;
    EXPECT_NEAR(a.ma_table_etats()[i].ma_posy(), b.ma_table_etats()[i].ma_posy(), tolerance)
        << "star " << i;
  }
  for (int i = 0; i < a.nbr_transitions(); ++i) {
    const znt_tpen_transition &x = a.ma_table_transitions()[i], &y = b.ma_table_transitions()[i];
    const std::vector<double> &p = x.liste_positions(), &q = y.liste_positions();
    ASSERT_EQ(p.size(), q.size()) << "transition " << i;
    for (size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(p[k], q[k], tolerance) << "transition " << i;
    EXPECT_NEAR(x.posx_receptivite(), y.posx_receptivite(), tolerance) << "transition " << i;
    EXPECT_NEAR(x.posy_receptivite(), y.posy_receptivite(), tolerance) << "transition " << i;
  }
}

struct generated_case {
  unsigned seed;
  int components;
  bool piled;
  int smallest, largest;  // stars of an automaton
};

void PrintTo(const generated_case &c, std::ostream *os) {
  *os << "seed " << c.seed << ", " << c.components << " components"
      << " of " << c.smallest << " to " << c.largest << " stars" << (c.piled ? ", piled up" : ", scattered");
}

class GeneratedCharts : public ::testing::TestWithParam<generated_case> {};

TEST_P(GeneratedCharts, NothingOverlapsAndEverythingIsOnTheSheet) {
  const generated_case &c = GetParam();
  znt_tpen_fichier chart = generated(c.seed, c.components, c.piled, c.smallest, c.largest);
  lay_out(chart);
  expect_sound_layout(chart);
}

// An initial transition is drawn from its start to its target's circle:
// that line crosses no star's name, in the view or in the SVG export.
TEST_P(GeneratedCharts, InitialTransitionsComeInClearOfNames) {
  const generated_case &c = GetParam();
  znt_tpen_fichier chart = generated(c.seed, c.components, c.piled, c.smallest, c.largest);
  lay_out(chart);
  std::vector<drawn_text> names;
  for (const drawn_text &text : star_texts(chart))
    if (std::string(text.what) == "name") names.push_back(text);
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_tpen_transition &t = chart.ma_table_transitions()[i];
    if (t.mon_ident_etat_amont() >= 0) continue;
    const znt_tpen_etat &target = chart.ma_table_etats()[t.mon_ident_etat_aval()];
    ASSERT_EQ(t.liste_positions().size(), 2u);
    const znt_vertex start{t.liste_positions()[0], t.liste_positions()[1]};
    const znt_vertex centre{target.ma_posx(), target.ma_posy()};
    const double length = std::hypot(centre.x - start.x, centre.y - start.y);
    const double cut = 1 - target.mon_diametre() / 2 / length;
    const znt_vertex end{start.x + cut * (centre.x - start.x), start.y + cut * (centre.y - start.y)};
    for (const drawn_text &name : names)
      for (const znt_box *b : {&name.view, &name.svg})
        EXPECT_FALSE(segment_crosses_box(start, end, *b))
            << "initial transition " << i << " and the name of star " << name.owner;
  }
}

TEST_P(GeneratedCharts, TheLayoutIgnoresWhereThingsStoodAndKeepsWhatItGives) {
  const generated_case &c = GetParam();
  znt_tpen_fichier chart = generated(c.seed, c.components, c.piled, c.smallest, c.largest);
  znt_tpen_fichier elsewhere = generated(c.seed, c.components, !c.piled, c.smallest, c.largest);
  lay_out(chart);
  lay_out(elsewhere);
  expect_same_places(chart, elsewhere);
  znt_tpen_fichier again = chart;
  lay_out(again);
  expect_same_places(chart, again);
}

TEST_P(GeneratedCharts, SavesAndReloadsWithTheSamePlaces) {
  const generated_case &c = GetParam();
  znt_tpen_fichier chart = generated(c.seed, c.components, c.piled, c.smallest, c.largest);
  lay_out(chart);
  TempDir dir;
  ASSERT_TRUE(chart.put_znt(dir.file("gen.znt"), "gen"));
  const std::unique_ptr<znt_tpen_fichier> reloaded = parse_silently(dir.file("gen.znt"));
  ASSERT_TRUE(reloaded);
  expect_same_places(chart, *reloaded);
}

std::vector<generated_case> generated_cases() {
  std::vector<generated_case> cases;
  const int components[] = {1, 2, 3, 5, 8, 13, 20};
  unsigned seed = 1;
  for (int n : components)
    for (bool piled : {true, false})
      for (int k = 0; k < 3; ++k) cases.push_back({seed++, n, piled, 1, 6});
  // Large enough (some 500 stars) for straight transitions instead of routes.
  cases.push_back({seed++, 150, true, 1, 6});
  // Automata of some hundred stars, alone or beside small ones: the
  // layered engine.
  for (bool piled : {true, false}) {
    cases.push_back({seed++, 1, piled, 100, 400});
    cases.push_back({seed++, 4, piled, 1, 200});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layout, GeneratedCharts, ::testing::ValuesIn(generated_cases()));

// One component: an initial transition into S0, S0 -> S1 labelled, a
// self-loop on S1, and a final transition leaving S1; with a tail, S1 also
// leads to a chain of so many more stars.
znt_tpen_fichier small_chart(int tail = 0) {
  znt_tpen_fichier chart;
  chart.def_modele(3);
  chart.def_nom_module("small");
  chart.add_fin_etat(znt_tpen_etat(1, "S0", 5, 5, znt_run_instance()));
  chart.add_fin_etat(znt_tpen_etat(1, "S1", 5, 5, znt_run_instance()));
  chart.add_fin_transition(znt_tpen_transition(-1, 0, 1, {5, 5}, 5, 5, 0, "", {}));
  chart.add_fin_transition(znt_tpen_transition(0, 1, 0, {}, 5, 5, 0, "go", {}));
  chart.add_fin_transition(znt_tpen_transition(1, 1, 0, {5, 5, 5, 5}, 5, 5, 2, "again", {}));
  chart.add_fin_transition(znt_tpen_transition(1, -1, 0, {5, 5}, 5, 5, 0, "out", {}));
  for (int k = 0; k < tail; ++k) {
    chart.add_fin_etat(znt_tpen_etat(1, "T" + std::to_string(k), 5, 5, znt_run_instance()));
    chart.add_fin_transition(znt_tpen_transition(k == 0 ? 1 : k + 1, k + 2, 0, {}, 5, 5, 0, "on", {}));
  }
  return chart;
}

// The small chart alone (laid out by dot) and with a tail of 70 stars (an
// automaton for the layered engine).
class BothEngines : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Layout, BothEngines, ::testing::Values(0, 70));

TEST_P(BothEngines, InitialTransitionsStartJustAboveTheirTargetBesideItsName) {
  znt_tpen_fichier chart = small_chart(GetParam());
  lay_out(chart);
  const znt_tpen_etat &s0 = chart.ma_table_etats()[0];
  const std::vector<double> &p = chart.ma_table_transitions()[0].liste_positions();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_LT(p[1], s0.ma_posy() - s0.mon_diametre() / 2);
  EXPECT_GT(p[1], s0.ma_posy() - 2);
  const drawn_text name = star_texts(chart)[0];
  ASSERT_STREQ(name.what, "name");
  EXPECT_LT(p[0], std::min(name.view.x0, name.svg.x0));
  EXPECT_GT(p[0], s0.ma_posx() - 2.5);
}

TEST_P(BothEngines, SelfLoopsTurnBesideTheirStarAndFinalTransitionsEndBeyondIt) {
  znt_tpen_fichier chart = small_chart(GetParam());
  lay_out(chart);
  const znt_tpen_etat &s1 = chart.ma_table_etats()[1];
  const double r = s1.mon_diametre() / 2;
  const std::vector<double> &loop = chart.ma_table_transitions()[2].liste_positions();
  ASSERT_EQ(loop.size(), 4u);
  for (size_t k = 0; k < 4; k += 2) {
    const double d = std::hypot(loop[k] - s1.ma_posx(), loop[k + 1] - s1.ma_posy());
    EXPECT_GT(d, r);
    EXPECT_LT(d, r + 1.5);
  }
  const std::vector<double> &out = chart.ma_table_transitions()[3].liste_positions();
  ASSERT_GE(out.size(), 2u);
  const double end_x = out[out.size() - 2], end_y = out.back();
  EXPECT_GT(std::hypot(end_x - s1.ma_posx(), end_y - s1.ma_posy()), r + 0.5);
}

TEST_P(BothEngines, TheLabelIsCentredWhereItsTransitionRuns) {
  znt_tpen_fichier chart = small_chart(GetParam());
  lay_out(chart);
  const znt_tpen_etat &s0 = chart.ma_table_etats()[0], &s1 = chart.ma_table_etats()[1];
  const znt_box b = transition_label_box(chart.ma_table_transitions()[1], "go");
  const double cy = (b.y0 + b.y1) / 2;
  EXPECT_GT(cy, std::min(s0.ma_posy(), s1.ma_posy()));
  EXPECT_LT(cy, std::max(s0.ma_posy(), s1.ma_posy()));
  EXPECT_LT(std::fabs((b.x0 + b.x1) / 2 - s0.ma_posx()), 2);
}

// Lines that would leave or enter a star through its name are led beside
// it: on the small chart with both engines, and on the vending machine's
// example, whose routes come down onto names.
TEST_P(BothEngines, TransitionsLeaveAndEnterStarsBesideTheirNames) {
  znt_tpen_fichier chart = small_chart(GetParam());
  lay_out(chart);
  EXPECT_EQ(lines_through_their_names(chart), std::vector<std::string>{});
}

TEST(ChartLayout, TransitionsOfTheVendingMachineLeaveAndEnterStarsBesideTheirNames) {
  const std::unique_ptr<znt_tpen_fichier> chart =
      parse_silently(std::string(ZENTIX_EXAMPLES) + "/vending.znt");
  ASSERT_TRUE(chart);
  lay_out(*chart);
  EXPECT_EQ(lines_through_their_names(*chart), std::vector<std::string>{});
  expect_sound_layout(*chart);
}

TEST(ChartLayout, RenewsTheSignatureAndKeepsEverythingButPlaces) {
  znt_tpen_fichier chart = small_chart();
  const znt_tpen_fichier before = chart;
  const int signature = chart.modif_signature();
  lay_out(chart);
  EXPECT_NE(chart.modif_signature(), signature);
  for (int i = 0; i < chart.nbr_transitions(); ++i) {
    const znt_tpen_transition &a = before.ma_table_transitions()[i], &b = chart.ma_table_transitions()[i];
    EXPECT_EQ(a.mon_ident_etat_amont(), b.mon_ident_etat_amont());
    EXPECT_EQ(a.mon_ident_etat_aval(), b.mon_ident_etat_aval());
    EXPECT_EQ(a.mon_type_trans(), b.mon_type_trans());
    EXPECT_EQ(a.ma_priorite(), b.ma_priorite());
    EXPECT_EQ(a.ma_receptivite(), b.ma_receptivite());
    EXPECT_EQ(a.mes_actions(), b.mes_actions());
  }
  for (int i = 0; i < chart.nbr_etats(); ++i) {
    EXPECT_EQ(before.ma_table_etats()[i].mon_nom(), chart.ma_table_etats()[i].mon_nom());
    EXPECT_EQ(before.ma_table_etats()[i].mon_diametre(), chart.ma_table_etats()[i].mon_diametre());
  }
}

// Graphviz keeps no trace of one layout in the next: the same chart laid out
// again after others gets the same places.
TEST(ChartLayout, LayoutsBeforeChangeNothing) {
  const znt_tpen_fichier chart = generated(43, 150, true, 1, 6);
  znt_tpen_fichier first = chart;
  lay_out(first);
  znt_tpen_fichier other = generated(7, 20, false, 1, 6);
  lay_out(other);
  znt_tpen_fichier again = chart;
  lay_out(again);
  expect_same_places(first, again);
}

TEST(ChartLayout, EmptyChartsAndTransitionsJoiningNoStarStayOnTheSheet) {
  znt_tpen_fichier empty;
  empty.def_modele(1);
  lay_out(empty);

  // Dangling idents count as no star: a transition joining none is put below
  // the components, with its points.
  znt_tpen_fichier chart = small_chart();
  chart.add_fin_transition(znt_tpen_transition(7, 9, 1, {-3, -4, -8, 2}, -1, -1, 0, "lost", {}));
  chart.add_fin_transition(znt_tpen_transition(-1, -1, 1, {}, -6, -6, 0, "", {}));
  lay_out(chart);
  expect_sound_layout(chart);
  EXPECT_EQ(chart.ma_table_transitions()[4].liste_positions().size(), 4u);
  EXPECT_EQ(chart.ma_table_transitions()[4].mon_ident_etat_amont(), 7);
}

}  // namespace
