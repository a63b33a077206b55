// zentix CHART -simulate TRACE [-states] on the built binary, in a temporary
// folder: the printed instants, the located errors and the exit statuses.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::RunResult;
using test_support::TempDir;
using test_support::write_file;

#ifdef ZENTIX_BIN

const std::string bin = ZENTIX_BIN;

// A temporary folder holding the shipped simulation examples and traces.
struct Examples {
  TempDir dir;
  Examples() {
    for (const char *name : {"abro.znt", "abro_ab.znt", "abro.trace", "local.znt", "local.trace",
                             "causality.znt", "causality.trace"})
      write_file(dir.file(name), read_file(std::string(ZENTIX_EXAMPLES) + "/" + name));
  }
  RunResult run(const std::string &args) { return run_command(bin + " " + args, dir.path()); }
};

TEST(SimulateBatch, AbroTraceWithStates) {
  Examples ex;
  RunResult r = ex.run("abro.znt -simulate abro.trace -states");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "reading abro.znt\n"
            "1: [0: Wait [0: WaitA] [1: WaitB]]\n"
            "2: [0: Wait [0: GotA] [1: WaitB]]\n"
            "3: O [0: Done]\n"
            "4: [0: Done]\n"
            "5: [0: Done]\n"
            "6: [0: Wait [0: WaitA] [1: WaitB]]\n"
            "7: [0: Wait [0: WaitA] [1: GotB]]\n"
            "8: O [0: Done]\n"
            "9: [0: Wait [0: WaitA] [1: WaitB]]\n"
            "10: O [0: Done]\n"
            "11: [0: Wait [0: WaitA] [1: WaitB]]\n");
}

// A run's chart is taken from the folder of the chart that declares it
// before the working directory, as the run check takes it: a file of the
// same name in the working directory does not stand in for it.
TEST(SimulateBatch, RunChartsBesideTheChartComeFirst) {
  Examples ex;
  ASSERT_EQ(run_command("mkdir charts && cp abro.znt abro_ab.znt abro.trace charts/", ex.dir.path())
                .status,
            0);
  write_file(ex.dir.file("abro_ab.znt"), "not a chart\n");
  RunResult r = ex.run("charts/abro.znt -simulate charts/abro.trace");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string start = "reading charts/abro.znt\n1:\n2:\n3: O\n";
  EXPECT_EQ(r.out.substr(0, start.size()), start);
}

// Run charts load silently: no "reading" line among the instants, no log
// beside them; the chart itself still gets both.
TEST(SimulateBatch, RunChartsLoadSilently) {
  Examples ex;
  RunResult r = ex.run("abro.znt -simulate abro.trace");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("abro_ab"), std::string::npos) << r.out;
  EXPECT_TRUE(test_support::file_exists(ex.dir.file("abro.znt.log")));
  EXPECT_FALSE(test_support::file_exists(ex.dir.file("abro_ab.znt.log")));
}

// A message about an element of a run chart names the run chart once.
TEST(SimulateBatch, RunChartErrorsNameTheirPlaceOnce) {
  Examples ex;
  std::string run = read_file(ex.dir.file("abro_ab.znt"));
  run.replace(run.find("Action:\n;"), 9, "Action:\n\"emit Q\"\n;");
  run.replace(run.find("\"A\" / ,"), 7, "\"A\" / 0,");
  write_file(ex.dir.file("abro_ab.znt"), run);
  RunResult r = ex.run("abro.znt -simulate abro.trace");
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, "reading abro.znt\n");
  EXPECT_EQ(r.err,
            "abro.trace:0: transition 1 (WaitA -> GotA) in run \"./abro_ab.znt\": cannot "
            "evaluate action \"emit Q\": unknown signal \"Q\"\n");
}

TEST(SimulateBatch, RunsAfterTheOtherOptions) {
  Examples ex;
  RunResult r = ex.run("local.znt -simulate local.trace -ov");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "reading local.znt\n"
            "generation of local.ov\n"
            "1:\n2: O N(1)\n3:\n4:\n5:\n6:\n7: O N(2)\n");
  EXPECT_TRUE(test_support::file_exists(ex.dir.file("local.ov")));
}

TEST(SimulateBatch, CausalityCycleExitsSix) {
  Examples ex;
  RunResult r = ex.run("causality.znt -simulate causality.trace");
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, "reading causality.znt\n1:\n");
  EXPECT_EQ(r.err,
            "causality.trace:4: causality cycle: no constructive reaction; signals not decided: "
            "L M; waiting: star X0, star Y0\n");
}

TEST(SimulateBatch, TraceErrorsAreLocated) {
  const struct {
    const char *trace;
    const char *out;  // instants printed before the error
    const char *err;
  } cases[] = {
      {"A\n# comment\n\nB C\n", "1:\n2:\n", "t.trace:4: unknown input \"C\"\n"},
      {"A=1\n", "", "t.trace:1: input \"A\" carries no value\n"},
      {"R\n=\n", "1:\n", "t.trace:2: bad entry \"=\"\n"},
  };
  for (const auto &c : cases) {
    Examples ex;
    write_file(ex.dir.file("t.trace"), c.trace);
    RunResult r = ex.run("abro.znt -simulate t.trace");
    EXPECT_EQ(r.status, 6) << c.trace;
    EXPECT_EQ(r.out, std::string("reading abro.znt\n") + c.out) << c.trace;
    EXPECT_EQ(r.err, c.err) << c.trace;
  }
}

TEST(SimulateBatch, ChartAndFileErrors) {
  Examples ex;
  RunResult r = ex.run("abro.znt -simulate missing.trace");
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err, "missing.trace:0: cannot read the trace\n");

  // A condition naming an undeclared signal: reported before any instant.
  std::string chart = read_file(ex.dir.file("local.znt"));
  chart.replace(chart.find("\"L\" / 1"), 7, "\"Z\" / 1");
  write_file(ex.dir.file("bad.znt"), chart);
  r = ex.run("bad.znt -simulate local.trace");
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, "reading bad.znt\n");
  EXPECT_EQ(r.err,
            "local.trace:0: transition 4 (B0 -> B1): cannot evaluate condition \"Z\": unknown "
            "signal \"Z\"\n");

  // A run file that is not there.
  std::remove(ex.dir.file("abro_ab.znt").c_str());
  r = ex.run("abro.znt -simulate abro.trace");
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err,
            "abro.trace:0: star Wait: cannot read run \"AB\" from \"./abro_ab.znt\"\n");
}

TEST(SimulateBatch, EarlierStatusesKeepPrecedence) {
  Examples ex;
  // -simulate needs its file: alone it is an unknown option.
  EXPECT_EQ(ex.run("abro.znt -simulate").status, 1);
  // A missing chart is 2, whatever the trace.
  EXPECT_EQ(ex.run("nothere.znt -simulate abro.trace").status, 2);
  // A failing check (5) wins over a failing simulation (6).
  std::string chart = read_file(ex.dir.file("causality.znt"));
  chart.replace(chart.find("Input:\n;"), 8, "Input:\nL: pure\n;");  // L both input and local
  write_file(ex.dir.file("clash.znt"), chart);
  RunResult r = ex.run("clash.znt -check -simulate causality.trace");
  EXPECT_EQ(r.status, 5) << r.out << r.err;
}

#endif

}  // namespace
