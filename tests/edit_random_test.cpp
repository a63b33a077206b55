// The edit history under 10,000 random edit operations on a random chart:
// undoing every step gives back the starting chart file byte for byte (and
// each intermediate one on the way), redoing every step the final one; the
// chart in memory (derived lists, components, internal names) comes back
// too. The history's memory is reported against its budget.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <random>
#include <sstream>

#include "edit/clipboard.h"

namespace {

String file_text(const znt_tpen_fichier &chart) {
  std::ostringstream out;
  chart.put_znt(out, chart.mon_nom_module());
  return out.str();
}

// Everything the file does not hold: derived lists, components, internal
// names, diameters.
String memory_text(const znt_tpen_fichier &chart) {
  std::ostringstream out;
  for (int i = 0; i < chart.nbr_etats(); ++i) {
    const znt_tpen_etat &s = chart.ma_table_etats()[i];
    out << s.mon_nom_interne() << ' ' << s.mon_diametre() << " pre";
    for (int t : s.mes_transitions_pre()) out << ' ' << t;
    out << " post";
    for (int t : s.mes_transitions_post()) out << ' ' << t;
    out << '\n';
  }
  for (const list_int &c : chart.mes_composantes()) {
    for (int s : c) out << s << ' ';
    out << '\n';
  }
  return out.str();
}

class random_editor {
 public:
  explicit random_editor(unsigned seed) : rng_(seed) {}

  znt_tpen_fichier chart() {
    znt_tpen_fichier c("rnd", 3, {"boolean", "integer"},
                       {{"boolean", "a"}, {"boolean", "b"}, {"integer", "n"}}, {},
                       {{"boolean", "o"}, {"boolean", "p"}}, {{"boolean", "l"}}, {}, {}, {},
                       {}, {}, {"emit o", "emit p", "n := 1"});
    std::vector<znt_tpen_etat> stars;
    for (int i = 0; i < 30; ++i)
      stars.emplace_back(1 + (i % 7 == 0), "s" + std::to_string(i), real(0, 40), real(0, 40),
                         znt_run_instance(-1, ""), i % 3 ? list_int{i % 3} : list_int{});
    // A dangling action reference, kept as read.
    stars.emplace_back(1, "dangling", 3, 3, znt_run_instance(-1, ""), list_int{7});
    c.install_etats(std::move(stars));
    std::vector<znt_tpen_transition> transitions;
    for (int i = 0; i < 50; ++i) transitions.push_back(random_transition(31));
    c.install_transitions(std::move(transitions));
    c.raj_pre_post_transitions();
    c.update_simple_connexite();
    return c;
  }

  // One random operation, one step (or none when it changes nothing).
  void edit(znt_tpen_fichier &c, edit_history &h) {
    const int n = c.nbr_etats(), m = c.nbr_transitions();
    // A chart that grew past 60 stars loses some: the chart stays small.
    switch (n > 60 ? 2 : pick(0, 10)) {
      case 0:
        insert_star(c, h, znt_tpen_etat(1, "new" + std::to_string(counter_++), pick(0, 30),
                                         pick(0, 30), znt_run_instance(-1, ""), list_int{0}));
        break;
      case 1:
        insert_transition(c, h, random_transition(n));
        break;
      case 2:
        delete_elements(c, h, some(n, n > 60 ? 8 : 2), some(m, 2));
        break;
      case 3: {
        star_move move(c, some(n, 4));
        move.to(c, pick(-3, 3), pick(-3, 3));
        move.to(c, pick(-5, 5), pick(-5, 5));
        move.finish(c, h);
        break;
      }
      case 4: {
        if (n == 0) break;
        const int s = pick(0, n - 1);
        edit_checkpoint cp(c);
        znt_tpen_etat v = c.ma_table_etats()[s];
        v.replace_nom("named" + std::to_string(counter_++));
        c.add_fin_action("text" + std::to_string(pick(0, 20)));  // as the dialog appends
        v.efface_actions();
        if (pick(0, 1)) v.add_action(c.nbr_actions() - 1);
        if (pick(0, 1)) v.final();
        replace_star(c, h, cp, s, v);
        break;
      }
      case 5: {
        if (m == 0) break;
        const int t = pick(0, m - 1);
        edit_checkpoint cp(c);
        znt_tpen_transition v = c.ma_table_transitions()[t];
        v.modif_receptivite(pick(0, 1) ? "a and not b" : "b");
        v.modif_priorite(pick(-1, 10));
        v.modif_type_trans(pick(0, 3));
        v.modif_actions(pick(0, 1) ? list_int{} : list_int{pick(0, c.nbr_actions() - 1)});
        replace_transition(c, h, cp, t, v);
        break;
      }
      case 6: {
        chart_tables t = read_tables(c);
        if (pick(0, 1))
          t.inputs.emplace_back("boolean", "i" + std::to_string(counter_++));
        else
          t.module_name = "rnd" + std::to_string(pick(0, 3));
        replace_tables(c, h, t);
        break;
      }
      case 7: {
        chart_arrangement places;
        for (int s : some(n, 5)) places.stars.push_back({s, real(0, 50), real(0, 50)});
        for (int t : some(m, 3))
          places.transitions.push_back({t, {real(0, 9), real(0, 9)}, real(0, 9), real(0, 9)});
        arrange(c, h, places);
        break;
      }
      case 8:
        paste_fragment(c, h, copy_fragment(c, some(n, 3)), 1, 1);
        break;
      case 9: {
        if (m == 0) break;
        const int t = pick(0, m - 1);
        edit_checkpoint cp(c);
        cp.transition(t);
        c.ma_table_transitions()[t].add_point(real(0, 9), real(0, 9));
        c.ma_table_transitions()[t].modif_coords_condition(real(0, 9), real(0, 9));
        cp.commit(c, h);
        break;
      }
      case 10: {
        chart_tables t = read_tables(c);
        t.kind = pick(1, 3);
        replace_tables(c, h, t);
        break;
      }
    }
  }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  // Up to k distinct idents below n.
  std::vector<int> some(int n, int k) {
    std::vector<int> out;
    if (n <= 0) return out;
    for (int i = pick(1, k); i > 0; --i) out.push_back(pick(0, n - 1));
    return out;
  }
  znt_tpen_transition random_transition(int n) {
    const int a = pick(-1, n - 1), b = pick(a == -1 ? 0 : -1, n - 1);
    std::vector<double> points;
    // Loops have their two points, which laying out loops sets.
    for (int k = a == b ? 2 : pick(0, 2); k > 0; --k) {
      points.push_back(real(0, 40));
      points.push_back(real(0, 40));
    }
    return znt_tpen_transition(a, b, pick(0, 3), points, real(0, 40), real(0, 40), pick(-1, 3),
                               pick(0, 1) ? "a" : "not b and a", list_int{pick(0, 2)});
  }

  std::mt19937 rng_;
  int counter_ = 0;
};

TEST(EditRandom, TenThousandEditsUndoAndRedoExactly) {
  random_editor r(20261214);
  znt_tpen_fichier chart = r.chart();
  const String start = file_text(chart), start_memory = memory_text(chart);
  edit_history history(20000);
  // The file after each step on the current branch, to check the way back.
  std::vector<std::size_t> files{std::hash<String>()(start)};
  for (int i = 0; i < 10000; ++i) {
    if (r.pick(0, 19) == 0 && history.can_undo()) {
      // Now and then an undo or two and maybe a redo: the next edit drops
      // what was undone.
      for (int k = r.pick(1, 2); k > 0 && history.undo(chart); --k) files.pop_back();
      ASSERT_EQ(std::hash<String>()(file_text(chart)), files.back()) << "undo at " << i;
      if (r.pick(0, 1) && history.redo(chart)) files.push_back(std::hash<String>()(file_text(chart)));
    }
    const std::size_t before = history.undo_steps();
    r.edit(chart, history);
    if (history.undo_steps() != before) files.push_back(std::hash<String>()(file_text(chart)));
    ASSERT_EQ(history.undo_steps() + 1, files.size());
  }
  const String final_text = file_text(chart), final_memory = memory_text(chart);
  const std::size_t steps = history.undo_steps();
  ASSERT_GT(steps, 5000u);
  std::cout << "history: " << steps << " steps, " << history.bytes() << " bytes of a "
            << edit_history::default_byte_budget << "-byte budget" << std::endl;
  ::testing::Test::RecordProperty("history_steps", static_cast<int>(steps));
  ::testing::Test::RecordProperty("history_bytes", static_cast<int>(history.bytes()));
  EXPECT_LE(history.bytes(), edit_history::default_byte_budget);

  while (history.can_undo()) {
    files.pop_back();
    ASSERT_TRUE(history.undo(chart));
    ASSERT_EQ(std::hash<String>()(file_text(chart)), files.back())
        << "undo to step " << history.undo_steps();
  }
  EXPECT_EQ(file_text(chart), start);
  EXPECT_EQ(memory_text(chart), start_memory);
  while (history.redo(chart)) {
  }
  EXPECT_EQ(history.undo_steps(), steps);
  EXPECT_EQ(file_text(chart), final_text);
  EXPECT_EQ(memory_text(chart), final_memory);
}

}  // namespace
