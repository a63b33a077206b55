// The generated code itself: it compiles without a warning under gcc and
// clang at the strictest flags and at -O2, its names are identifiers
// whatever the chart's names, and the same chart gives the same bytes
// wherever and whenever it is generated.
#include <gtest/gtest.h>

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
  test_support::write_file(dir.file("t.trace"), "\ngo\ngoOn\ngo goOn\ngo\n");
  codegen_support::Case c;
  c.name = "odd";
  c.chart = chart.get();
  c.folder = dir.path();
  c.trace = dir.file("t.trace");
  TempDir work;
  for (const char *compiler : {"gcc", "clang"})
    for (const std::string &d : codegen_support::differences({c}, work.path(), compiler))
      ADD_FAILURE() << compiler << ": " << d;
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
