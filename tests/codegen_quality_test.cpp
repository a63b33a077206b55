// The generated code itself: it compiles without a warning under gcc and
// clang at the strictest flags and at -O2, its names are identifiers
// whatever the chart's names, and the same chart gives the same bytes
// wherever and whenever it is generated.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "chartfile/parse_znt.h"
#include "codegen_support.h"
#include "simulate_support.h"

namespace {

using test_support::TempDir;

const char *const examples[] = {"abro", "alarm", "causality", "counter", "local",
                                "pulse", "toggle", "two_lights"};

TEST(CodegenQuality, ExamplesCompileWithoutWarningsUnderGccAndClang) {
  TempDir dir;
  std::string files;
  for (const char *name : examples) {
    auto chart = parse_silently(std::string(ZENTIX_EXAMPLES) + "/" + name + ".znt");
    ASSERT_TRUE(chart) << name;
    std::string error;
    // A chart the semantics refuses (counter's run chart is not shipped) has
    // no module.
    if (!codegen_support::write_module(*chart, ZENTIX_EXAMPLES, dir.path(), name, error)) continue;
    files += std::string(" ") + name + ".c " + name + "_trace.c";
  }
  for (const char *compiler : {"gcc", "clang"}) {
    const test_support::RunResult r = test_support::run_command(
        std::string(compiler) + " " + codegen_support::strict_flags() + " -O2 -c" + files,
        dir.path());
    EXPECT_EQ(r.status, 0) << compiler << ":\n" << r.err;
    EXPECT_EQ(r.err, "") << compiler;
  }
}

// chart in dir, replayed on a trace of that text written beside it.
codegen_support::Case replay_case(const std::string &name, const znt_tpen_fichier &chart,
                                  const TempDir &dir, const std::string &trace) {
  test_support::write_file(dir.file("t.trace"), trace);
  codegen_support::Case c;
  c.name = name;
  c.chart = &chart;
  c.folder = dir.path();
  c.trace = dir.file("t.trace");
  return c;
}

TEST(CodegenQuality, ModuleNamesBecomeIdentifiers) {
  const struct {
    const char *name, *identifier;
  } table[] = {{"abro", "abro"}, {"my-chart 2", "my_chart_2"}, {"2go", "m2go"},
               {"", "m"},        {"_x", "m_x"},               {"\xe9t\xe9", "m_t_"}};
  for (const auto &t : table) EXPECT_EQ(zcgen::c_identifier(t.name), t.identifier) << t.name;
}

// Names that are no C identifiers (the module's, two outputs that become
// the same field), texts with quotes, backslashes, question
// marks and comment ends: the module still compiles cleanly and runs.
TEST(CodegenQuality, OddNamesAndTextsCompile) {
  sim_support::Chart_builder b;
  b.input("go");
  b.input("goOn");
  b.output("o.k");  // never emitted: its field is out_o_k, and o_k's out_o_k_2
  b.output("o_k");
  b.output("N", "integer");
  b.variable("n");
  const int s = b.star("W*/ \"x\" ?\?=");
  const int t = b.star("T\\");
  b.transition(-1, s, 1, "");
  b.transition(s, t, 1, "go and not goOn", 1, {"n := n + 1; emit N(n * 2)"});
  b.transition(t, s, 0, "goOn", -1, {"emit o_k"});
  auto chart = b.build();
  chart->def_nom_module("odd chart/1");
  TempDir dir;
  std::string error;
  ASSERT_TRUE(codegen_support::write_module(*chart, dir.path(), dir.path(), "odd", error)) << error;
  const codegen_support::Case c =
      replay_case("odd", *chart, dir, "\ngo\ngoOn\ngo goOn\ngo\n");
  TempDir work;
  for (const char *compiler : {"gcc", "clang"})
    for (const std::string &d : codegen_support::differences({c}, work.path(), compiler))
      ADD_FAILURE() << compiler << ": " << d;
}

// The direct calls of a C file, as gcc -fcallgraph-info lists them:
// caller -> callees, names without their file.
std::map<std::string, std::set<std::string>> call_graph(const std::string &ci) {
  std::map<std::string, std::set<std::string>> calls;
  const std::regex edge("edge: \\{ sourcename: \"(?:[^\":]*:)?([^\"]+)\" targetname: \"(?:[^\":]*:)?([^\"]+)\"");
  for (std::sregex_iterator i(ci.begin(), ci.end(), edge), end; i != end; ++i)
    calls[(*i)[1]].insert((*i)[2]);
  return calls;
}

// A function that can reach itself through calls, or "".
std::string recursive_function(const std::map<std::string, std::set<std::string>> &calls) {
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::string found;
  std::function<void(const std::string &)> visit = [&](const std::string &f) {
    state[f] = 1;
    auto it = calls.find(f);
    if (it != calls.end())
      for (const std::string &g : it->second) {
        if (!found.empty()) return;
        if (state[g] == 1) found = g;
        if (state[g] == 0) visit(g);
      }
    state[f] = 2;
  };
  for (const auto &c : calls)
    if (state[c.first] == 0 && found.empty()) visit(c.first);
  return found;
}

// Runs nested two deep (the chart runs "middle", which runs "inner"): the
// call graph of the module, with the calls through its tables of condition
// and value functions added, has no cycle; and the module replays a trace
// as the simulator does.
TEST(CodegenQuality, NestedRunsWithoutRecursion) {
  TempDir dir;
  sim_support::Chart_builder inner;
  inner.input("a");
  inner.output("o");
  inner.local("L");
  const int i0 = inner.star("I0", false, {"emit L"});
  const int i1 = inner.star("I1", true, {"emit o"});
  inner.transition(-1, i0, 1, "not L or a");
  inner.transition(i0, i1, 1, "a and L");
  ASSERT_TRUE(inner.build()->put_znt(dir.file("inner.znt"), "inner"));
  sim_support::Chart_builder middle;
  middle.input("a");
  middle.output("o");
  const int m0 = middle.star_with_run("M0", middle.run("inner", "inner"));
  const int m1 = middle.star("M1", true);
  middle.transition(-1, m0, 1, "");
  middle.transition(m0, m1, 3, "");
  ASSERT_TRUE(middle.build()->put_znt(dir.file("middle.znt"), "middle"));
  sim_support::Chart_builder top;
  top.input("a");
  top.input("r");
  top.output("o");
  const int t0 = top.star_with_run("T0", top.run("middle", "middle"));
  top.transition(-1, t0, 1, "");
  top.transition(t0, t0, 0, "r");
  auto chart = top.build();
  std::string error;
  ASSERT_TRUE(codegen_support::write_module(*chart, dir.path(), dir.path(), "nested", error)) << error;
  const std::string source = test_support::read_file(dir.file("nested.c"));
  ASSERT_NE(source.find("nested_start_can_i2("), std::string::npos);  // two runs deep

  const test_support::RunResult cc = test_support::run_command(
      "gcc -std=c99 -O0 -fcallgraph-info -c nested.c -o nested.o", dir.path());
  ASSERT_EQ(cc.status, 0) << cc.err;
  std::map<std::string, std::set<std::string>> calls =
      call_graph(test_support::read_file(dir.file("nested.ci")));
  ASSERT_TRUE(calls.count("nested_tick"));
  // Calls through the tables reach the condition and value functions.
  const std::regex through_table("nested_[ef][0-9]+");
  for (const auto &c : std::map<std::string, std::set<std::string>>(calls))
    if (std::regex_match(c.first, through_table))
      for (const char *caller : {"nested_cond", "nested_fresh", "nested_exec"})
        calls[caller].insert(c.first);
  EXPECT_EQ(recursive_function(calls), "");

  const codegen_support::Case c = replay_case("nested", *chart, dir, "\na\n\nr\na\nr a\n\n");
  TempDir work;
  for (const std::string &d : codegen_support::differences({c}, work.path())) ADD_FAILURE() << d;
}

TEST(CodegenQuality, SameChartSameBytesWherever) {
  TempDir a, b;
  for (const char *name : {"abro.znt", "abro_ab.znt"})
    for (const TempDir *d : {&a, &b})
      test_support::write_file(d->file(name),
                               test_support::read_file(std::string(ZENTIX_EXAMPLES) + "/" + name));
  auto first = parse_silently(a.file("abro.znt"));
  auto second = parse_silently(b.file("abro.znt"));
  ASSERT_TRUE(first && second);
  zsem::Compile_result one = zsem::compile(*first, a.path());
  zsem::Compile_result two = zsem::compile(*second, b.path());
  ASSERT_TRUE(one.chart && two.chart);
  const zcgen::C_module x = zcgen::generate_c(*one.chart, "abro");
  const zcgen::C_module y = zcgen::generate_c(*two.chart, "abro");
  const zcgen::C_module z = zcgen::generate_c(*one.chart, "abro");
  EXPECT_EQ(x.header, y.header);
  EXPECT_EQ(x.source, y.source);
  EXPECT_EQ(x.trace, y.trace);
  EXPECT_EQ(x.source, z.source);
  EXPECT_EQ(x.prefix, "abro");
}

}  // namespace
