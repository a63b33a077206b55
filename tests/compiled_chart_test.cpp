// compile(): the ranking, the transition groups of a star, condition and
// statement trees, the instance tree through runs with its renamings and
// global slots, and located errors.
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <utility>
#include <vector>

#include "semantics/compiled_chart.h"
#include "simulate_support.h"
#include "test_support.h"

namespace {

using sim_support::Chart_builder;

// Each priority of zero or more is its own rank and every negative one maps to default_rank;
// shadows(a, b) holds only when a strictly outranks b, a smaller number outranking a larger one.
// So INT_MAX still shadows default, and equal ranks, two defaults included, never shadow each
// other.
TEST(Ranking, NumbersFirstSmallerFirstDefaultAfterEveryNumber) {
  const struct {
    int priority;
    int64_t rank;
  } cases[] = {{0, 0}, {1, 1}, {10, 10}, {1500, 1500}, {INT_MAX, INT_MAX},
               {-1, zsem::default_rank}, {-7, zsem::default_rank}};
  for (const auto &c : cases) EXPECT_EQ(zsem::rank_of(c.priority), c.rank) << c.priority;
  EXPECT_TRUE(zsem::shadows(zsem::rank_of(INT_MAX), zsem::rank_of(-1)));
  EXPECT_TRUE(zsem::shadows(zsem::rank_of(0), zsem::rank_of(1)));
  EXPECT_FALSE(zsem::shadows(zsem::rank_of(3), zsem::rank_of(3)));
  EXPECT_FALSE(zsem::shadows(zsem::rank_of(-1), zsem::rank_of(-1)));
}

// The third argument of transition() picks the kind named in the trailing comments, and the fifth
// is the priority. Each kind's list is sorted by rank: strong is 2 (5) then 6 (INT_MAX), and weak
// is 3 (0) then 1 (default).
TEST(CompiledChart, StarsGroupTheirTransitionsByKindInRankOrder) {
  Chart_builder b;
  b.input("a");
  b.input("V", "integer");
  b.output("O");
  b.output("N", "integer");
  b.variable("x");
  int s = b.star("S", false, {"emit O; x := x + 1"});
  int f = b.star("F", true);
  // A source of -1 makes this the component's initial transition, so it joins
  // components[0].initial and none of the star's lists.
  b.transition(-1, s, 1, "");                    // 0
  b.transition(s, f, 0, "a", -1);                // 1 weak, default
  b.transition(s, f, 1, "a and not O", 5);       // 2 strong
  b.transition(s, f, 0, "V > 2", 0, {"emit N(?V * 2)"});  // 3 weak, value test
  b.transition(s, f, 3, "", 2);                  // 4 normal termination
  b.transition(s, s, 2, "a", 5);                 // 5 suspension
  b.transition(s, f, 1, "1", INT_MAX);           // 6 strong
  zsem::Compile_result r = zsem::compile(*b.build(), ".");
  ASSERT_TRUE(r.chart) << r.errors.front().message;
  const zsem::Module &m = r.chart->top();
  const zsem::Star &star = m.stars[s];
  EXPECT_EQ(star.strong, std::vector<int>({2, 6}));
  EXPECT_EQ(star.suspension, std::vector<int>({5}));
  EXPECT_EQ(star.weak, std::vector<int>({3, 1}));
  EXPECT_EQ(star.normal_termination, std::vector<int>({4}));
  // Every transition leaving S, by rank: 3 (0), 4 (2), 2 and 5 (both 5, so by ident), 6 (INT_MAX),
  // then 1 (default).
  EXPECT_EQ(star.outgoing, std::vector<int>({3, 4, 2, 5, 6, 1}));  // ties in ident order
  ASSERT_EQ(m.components.size(), 1u);
  EXPECT_EQ(m.components[0].initial, std::vector<int>({0}));
  // Priority -1 is stored as default_rank, not as -1.
  EXPECT_EQ(m.transitions[1].rank, zsem::default_rank);

  // Slots: inputs, outputs, then locals and pres; conditions as trees.
  EXPECT_EQ(m.inputs, std::vector<int>({0, 1}));
  // Signal slots follow declaration order: a 0 and V 1, then O 2 and N 3.
  EXPECT_EQ(m.outputs, std::vector<int>({2, 3}));
  // V was declared "integer", so it is valued.
  EXPECT_TRUE(m.signals[1].valued);
  // An empty condition text compiles to the empty language with no tree, shown by root -1.
  EXPECT_EQ(m.transitions[0].condition.language, zsem::Condition::empty);
  EXPECT_EQ(m.transitions[0].condition.tree.root, -1);
  // "a and not O" becomes And(Sig a, Not(Sig O)), with children reached through the a and b
  // indices into nodes.
  const zsem::Condition &c = m.transitions[2].condition;
  ASSERT_EQ(c.language, zsem::Condition::presence);
  const zsem::Node &root = c.tree.nodes[c.tree.root];
  EXPECT_EQ(root.op, zsem::Op::And);
  EXPECT_EQ(c.tree.nodes[root.a].op, zsem::Op::Sig);
  EXPECT_EQ(c.tree.nodes[root.a].slot, 0);
  EXPECT_EQ(c.tree.nodes[root.b].op, zsem::Op::Not);
  EXPECT_EQ(c.tree.nodes[c.tree.nodes[root.b].a].slot, 2);  // an output may be tested
  // A comparison such as "V > 2" makes the condition a value condition instead of a presence one.
  EXPECT_EQ(m.transitions[3].condition.language, zsem::Condition::value);
  ASSERT_EQ(m.transitions[3].actions.size(), 1u);
  // "emit N(...)" targets N's signal slot, 3.
  EXPECT_EQ(m.transitions[3].actions[0].slot, 3);
  // The star's text holds two statements split at ';'. The assignment's slot 0 is x, the chart's
  // only variable, so variable slots are numbered apart from signal slots.
  ASSERT_EQ(star.actions.size(), 2u);
  EXPECT_EQ(star.actions[1].kind, zsem::Statement::assign);
  EXPECT_EQ(star.actions[1].slot, 0);
}

TEST(CompiledChart, RunsMakeAnInstanceTreeWithRenamingsAndOwnLocals) {
  test_support::TempDir dir;
  Chart_builder sub;
  sub.input("I");
  sub.output("O");
  sub.local("L");
  sub.variable("v");
  int s0 = sub.star("S0");
  sub.transition(-1, s0, 1, "");
  // The sub chart is written into the temporary folder, where compile() resolves run "sub" against
  // dir.path().
  ASSERT_TRUE(sub.build()->put_znt(dir.file("sub.znt"), "Sub"));

  Chart_builder b;
  b.input("X");
  b.input("I");
  b.output("O");
  // W1 and W2 share this one run entry, so any difference between their instances comes from
  // per-star renamings.
  const int run = b.run("Sub", "sub");
  int w1 = b.star_with_run("W1", run);
  int w2 = b.star_with_run("W2", run);
  b.transition(-1, w1, 1, "");
  b.transition(w1, w2, 1, "X");
  auto doc = b.build();
  std::list<znt_tpen_etat> states(doc->ma_table_etats(), doc->ma_table_etats() + 2);
  states.front().change_renomages_param_run("X\\I");
  doc->parse_etats(states);
  doc->raj_pre_post_transitions();
  zsem::Compile_result r = zsem::compile(*doc, dir.path());
  ASSERT_TRUE(r.chart) << r.errors.front().message;
  const zsem::Compiled_chart &cc = *r.chart;
  // Two stars run Sub, yet modules holds only the top chart and Sub.
  ASSERT_EQ(cc.modules.size(), 2u);  // the run's chart compiled once
  EXPECT_EQ(cc.top().runs[run].module, 1);
  // The run's file is the compile folder, the run's folder "." and the file name joined with '/'.
  EXPECT_EQ(cc.top().runs[run].file, dir.path() + "/./sub.znt");
  // Instance 0 is the top chart, followed by one instance per star that runs Sub, in star order.
  ASSERT_EQ(cc.instances.size(), 3u);
  EXPECT_EQ(cc.instances[0].child, std::vector<int>({1, 2}));
  // signal_of maps a module's own signal slots (Sub: I 0, O 1, L 2) to indices in the chart-wide
  // cc.signals.
  const zsem::Instance &first = cc.instances[1], &second = cc.instances[2];
  EXPECT_EQ(first.parent, 0);
  EXPECT_EQ(first.parent_star, w1);
  EXPECT_EQ(first.where, " in run Sub of star W1");
  // The run's I is X in W1 (renamed), and I in W2 (a formal not renamed
  // keeps its name); O is the chart's O in both.
  EXPECT_EQ(cc.signals[first.signal_of[0]].name, "X");
  EXPECT_EQ(cc.signals[second.signal_of[0]].name, "I");
  // The top's slots are X 0, I 1, O 2, so both instances' O is the top's O.
  EXPECT_EQ(first.signal_of[1], cc.instances[0].signal_of[2]);
  EXPECT_EQ(second.signal_of[1], cc.instances[0].signal_of[2]);
  EXPECT_NE(first.signal_of[2], second.signal_of[2]);            // each its own L
  // A local of an instance is named with the instance's where suffix and records its owning
  // instance.
  EXPECT_EQ(cc.signals[second.signal_of[2]].name, "L in run Sub of star W2");
  EXPECT_EQ(cc.signals[second.signal_of[2]].instance, 2);
  // Variables are per instance too: each run of Sub gets its own v.
  EXPECT_NE(first.variable_of[0], second.variable_of[0]);
  // Global signal 0 is an environment signal, while a run's local is not.
  EXPECT_TRUE(cc.signals[0].environment);
  EXPECT_FALSE(cc.signals[first.signal_of[2]].environment);
}

TEST(CompiledChart, ErrorsAreLocated) {
  test_support::TempDir dir;
  Chart_builder sub;
  sub.input("I");
  int s0 = sub.star("S0");
  sub.transition(-1, s0, 1, "");
  sub.transition(s0, s0, 1, "I and J");
  ASSERT_TRUE(sub.build()->put_znt(dir.file("sub.znt"), "Sub"));
  Chart_builder b;
  b.input("I");
  b.output("O");
  int w = b.star_with_run("W", b.run("Sub", "sub"));
  b.transition(-1, w, 1, "");
  b.transition(w, w, 1, "I", 0, {"emit Z"});
  zsem::Compile_result r = zsem::compile(*b.build(), dir.path());
  // Any error leaves no chart, and errors from every module are collected instead of stopping at
  // the first.
  EXPECT_FALSE(r.chart);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].element, zsem::Compile_error::transition);
  // The run chart's error names its file, while the top chart's error below has an empty file.
  // ident is the transition number within its own chart.
  EXPECT_EQ(r.errors[0].file, dir.path() + "/./sub.znt");
  EXPECT_EQ(r.errors[0].ident, 1);
  EXPECT_EQ(r.errors[0].message, "transition 1 (S0 -> S0) in run \"" + dir.path() +
                                     "/./sub.znt\": cannot evaluate condition \"I and J\": "
                                     "unknown signal \"J\"");
  EXPECT_EQ(r.errors[1].file, "");
  EXPECT_EQ(r.errors[1].ident, 1);
  EXPECT_EQ(r.errors[1].message,
            "transition 1 (W -> W): cannot evaluate action \"emit Z\": unknown signal \"Z\"");
}

// One run chart reached through two spellings of its folder is one module.
TEST(CompiledChart, ARunChartReachedTwoWaysIsCompiledOnce) {
  test_support::TempDir dir;
  Chart_builder sub;
  sub.input("I");
  int s0 = sub.star("S0");
  sub.transition(-1, s0, 1, "");
  ASSERT_TRUE(sub.build()->put_znt(dir.file("sub.znt"), "Sub"));
  Chart_builder b;
  b.input("I");
  const int plain = b.run("Sub", "sub");
  // A second run entry for the same sub.znt, with its folder spelled "./.".
  b.runs.emplace_back("./.", "sub", "Sub", std::list<znt_declaration_variables>(),
                      std::list<znt_declaration_variables>(), std::list<znt_declaration_variables>());
  const int spelled = static_cast<int>(b.runs.size()) - 1;
  int w1 = b.star_with_run("W1", plain), w2 = b.star_with_run("W2", spelled);
  b.transition(-1, w1, 1, "");
  b.transition(w1, w2, 1, "I");
  zsem::Compile_result r = zsem::compile(*b.build(), dir.path());
  ASSERT_TRUE(r.chart) << r.errors.front().message;
  // The two spellings resolve to one file, so Sub is still a single module shared by both runs.
  EXPECT_EQ(r.chart->modules.size(), 2u);
  EXPECT_EQ(r.chart->top().runs[plain].module, r.chart->top().runs[spelled].module);
}

// A run chart that runs itself, directly or through another, is refused
// however its folder is spelled: the path of the nested run grows
// ("dir/./a.znt", "dir/././a.znt", ...) but names the same file.
TEST(CompiledChart, ARunChartRunningItselfIsRefused) {
  struct Case {
    const char *name;
    std::vector<std::pair<const char *, const char *>> runs;  // chart file -> file it runs
  };
  // Each pair writes a chart file that runs the next file. "itself" is a one-file cycle and
  // "through another" a two-file one.
  const Case cases[] = {
      {"itself", {{"a", "a"}}},
      {"through another", {{"a", "b"}, {"b", "a"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    for (const auto &file : c.runs) {
      Chart_builder sub;
      sub.input("I");
      int s = sub.star_with_run("S", sub.run("R", file.second));
      sub.transition(-1, s, 1, "");
      // Every written chart is named "R", matching the run name in the expected message.
      ASSERT_TRUE(sub.build()->put_znt(dir.file(std::string(file.first) + ".znt"), "R"));
    }
    Chart_builder top;
    top.input("I");
    // The top chart runs a.znt, which enters the cycle. The expected error is a single one, naming
    // run "R".
    int w = top.star_with_run("W", top.run("R", "a"));
    top.transition(-1, w, 1, "");
    zsem::Compile_result r = zsem::compile(*top.build(), dir.path());
    EXPECT_FALSE(r.chart);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].message.find("run \"R\" contains itself"), String::npos)
        << r.errors[0].message;
  }
}

}  // namespace
