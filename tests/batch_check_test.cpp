// Batch checks and SVG output of the built binary, run without a display:
// what a build script sees (printed reports and exit statuses).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::file_exists;
using test_support::run_command;
using test_support::RunResult;
using test_support::split_lines;
using test_support::TempDir;
using test_support::write_file;

#ifdef ZENTIX_BIN

// A basic automaton whose star s0 leaves on a and on b: the two overlap when
// a and b, and nothing is defined when neither is present.
const char *const overlapping_chart =
    "Name: m : basic_model:;\n\nType:\nbool\n;\n\nInput:\na: bool,\nb: bool\n;\n\n"
    "Sensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\n"
    "Constant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n"
    "NS: \"s0\" 1 1 : -1 :  ,\nNS: \"s1\" 4 1 : -1 :  \n;\n\nTransition:\n"
    "From: -1 To: 0 By: 0,0 : 0.5 0.5 0 \"\" / ,\n"
    "From: 0 To: 1 By: : 2 1 0 \"a\" / ,\n"
    "From: 0 To: 1 By: : 2 2 0 \"b\" / ,\n"
    "From: 1 To: 1 By: : 4 2 0 \"1\" / \n;\n";

// An Orvane chart whose pre samples a valued input without initial constant,
// and whose run names a chart file that does not exist.
const char *const orvane_chart =
    "Name: o : orvane_model:;\n\nType:\ninteger\n;\n\nInput:\ns: integer\n;\n\n"
    "Sensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n"
    "\"nowhere\": f: M: \nInput:\n;\nSensor:\n;\nOutput:\n;\n\n;\n\nFunction:\n;\n\n"
    "Constant:\n;\n\nPre:\nP s ---\n;\n\nAction:\n;\n\nStar:\n"
    "NS: \"s0\" 1 1 : -1 :  \n;\n\nTransition:\n"
    "From: -1 To: 0 Type: 1 By: 0,0 : 0.5 0.5 0 \"\" / \n;\n";

// A basic automaton whose star s0 leaves on a condition with a priority part,
// which the condition parser refuses, beside b.
const char *const unparsable_chart =
    "Name: m : basic_model:;\n\nType:\nbool\n;\n\nInput:\na: bool,\nb: bool\n;\n\n"
    "Sensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\n"
    "Constant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n"
    "NS: \"s0\" 1 1 : -1 :  ,\nNS: \"s1\" 4 1 : -1 :  \n;\n\nTransition:\n"
    "From: -1 To: 0 By: 0,0 : 0.5 0.5 0 \"\" / ,\n"
    "From: 0 To: 1 By: : 2 1 0 \"< 1 > a\" / ,\n"
    "From: 0 To: 1 By: : 2 2 0 \"b\" / ,\n"
    "From: 1 To: 1 By: : 4 2 0 \"1\" / \n;\n";

// Fixture for every batch check test: each test gets its own temporary folder holding copies of
// the example charts plus the overlap and orvane charts, and runs the binary there.
class BatchCheck : public testing::Test {
 protected:
  void SetUp() override {
    // Copies every example chart into the folder before any test runs. The glob stands outside the
    // quotes so the shell expands it. A failing copy stops the test in SetUp. The unparsable chart
    // is written only by the test that needs it.
    ASSERT_EQ(run_command(std::string("cp '") + ZENTIX_EXAMPLES + "'/*.znt .", dir.path()).status,
              0);
    write_file(dir.file("overlap.znt"), overlapping_chart);
    write_file(dir.file("orvane.znt"), orvane_chart);
  }

  // Runs the binary with DISPLAY removed from the environment, so it cannot open a window, from
  // the test folder, so bare chart names resolve there. The arguments are appended unquoted, so
  // the shell splits them into words.
  RunResult zentix(const std::string &arguments) const {
    return run_command(std::string("env -u DISPLAY '") + ZENTIX_BIN + "' " + arguments,
                       dir.path());
  }

  // Working folder of every run made through zentix(); file(name) gives a path inside it, used for
  // writing inputs and checking outputs.
  TempDir dir;
};

// The lines a run printed, less the loader's "reading " line.
std::vector<std::string> report_lines(const std::string &out) {
  std::vector<std::string> lines = split_lines(out);
  // rfind with position 0 is a prefix test. Only the first line is dropped, and only when it is
  // the loader's line, so an empty output gives an empty vector.
  if (!lines.empty() && lines.front().rfind("reading ", 0) == 0) lines.erase(lines.begin());
  return lines;
}

// A chart named without extension is still found. A basic automaton gets two sections, signals and
// determinism, and no run section.
TEST_F(BatchCheck, CleanAutomatonPassesTheChecksOfItsKind) {
  const RunResult r = zentix("toggle -check");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(report_lines(r.out),
            (std::vector<std::string>{"check IO and other signals:", "No error detected ...",
                                      "check Determinism:", "No error detected ..."}));
}

TEST_F(BatchCheck, SyncChartsAlsoChecksItsRuns) {
  const RunResult r = zentix("alarm.znt -check");
  const std::vector<std::string> lines = report_lines(r.out);
  // Guards the indexing below. Only the section headers at 0, 2 and 4 are compared, so each
  // section's one-line result in between may be anything.
  ASSERT_GE(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "check IO and other signals:");
  EXPECT_EQ(lines[2], "check Determinism:");
  EXPECT_EQ(lines[4], "check IO Run:");
}

TEST_F(BatchCheck, ProblemsArePrintedAsReportsWithStatus5) {
  const RunResult r = zentix("overlap -check");
  EXPECT_EQ(r.status, 5);
  // Both problems come from star s0: neither a nor b leaves no transition enabled, and both a and
  // b enable two. The report ends with two empty lines, and a failed check gives status 5.
  EXPECT_EQ(report_lines(r.out),
            (std::vector<std::string>{"check IO and other signals:", "No error detected ...",
                                      "check Determinism:", "ERROR: in state s0 :",
                                      "  behavior not defined when not a and not b",
                                      "ERROR: in state s0 :",
                                      "  several behaviors possible when a and b", "", ""}));
}

TEST_F(BatchCheck, PreIncoherenceAndMissingRunFile) {
  const RunResult r = zentix("orvane -check");
  EXPECT_EQ(r.status, 5);
  // The run section joins the run's folder and file name into "nowhere/f.znt". Determinism still
  // passes, and the two other sections fail.
  EXPECT_EQ(report_lines(r.out),
            (std::vector<std::string>{
                "check IO and other signals:", "",
                "Undefined constant about pre signal \"P\" or signal \"s\" should be pure",
                "check Determinism:", "No error detected ...", "check IO Run:",
                "used file \"nowhere/f.znt\"", "to define \"M\" run",
                "not found or unreadable...", "", "You have to probably update the IO/Run section ..."}));
}

TEST_F(BatchCheck, AConditionThatDoesNotParseIsAProblem) {
  write_file(dir.file("unparsable.znt"), unparsable_chart);
  const RunResult r = zentix("unparsable -check");
  EXPECT_EQ(r.status, 5);
  // The report names the transition by its source, target and priority, and then repeats the
  // parser's own message about the '<' and '>' symbols.
  EXPECT_EQ(report_lines(r.out),
            (std::vector<std::string>{
                "check IO and other signals:", "No error detected ...", "check Determinism:",
                "PARSING ERROR about transition :< 1 > a",
                "  in state s0, transition to state s1, priority none:",
                "  PARSING ERROR about expression: \"< 1 > a\": unknown symbols '<' and '>' ", "",
                ""}));
}

TEST_F(BatchCheck, RunPathsAreRelativeToTheChartsFolder) {
  // Puts the run chart one folder below the main chart, so that a path resolved against the
  // working folder instead of the chart's folder would not be found.
  ASSERT_EQ(run_command("mkdir -p runs/sub", dir.path()).status, 0);
  write_file(dir.file("runs/r8.znt"), test_support::chart_with_run);
  write_file(dir.file("runs/sub/t3.znt"), overlapping_chart);
  const RunResult r = zentix("runs/r8 -check");
  // Only the chart's own "reading" line: the run chart loads silently. Its
  // own determinism problems are reported under its path.
  EXPECT_EQ(split_lines(r.out),
            (std::vector<std::string>{"reading runs/r8.znt", "check IO and other signals:",
                                      "No error detected ...", "check Determinism:",
                                      "run chart \"runs/sub/t3.znt\":", "ERROR: in state s0 :",
                                      "  behavior not defined when not a and not b",
                                      "ERROR: in state s0 :",
                                      "  several behaviors possible when a and b", "", "",
                                      "check IO Run:",
                                      "Input: \"a\" with type \"bool\"",
                                      " is defined only in file:", "\"runs/sub/t3.znt\":", "",
                                      "Input: \"b\" with type \"bool\"",
                                      " is defined only in file:", "\"runs/sub/t3.znt\":", "",
                                      "You have to probably update the IO/Run section ..."}));
  // Status 5 from both the run chart's determinism errors and the inputs it declares that the main
  // chart lacks.
  EXPECT_EQ(r.status, 5);

  // From the chart's folder the same run is found as before.
  write_file(dir.file("runs/sub/t3.znt"), test_support::chart_with_run);
  // Runs from the runs folder itself, which zentix() cannot do because it always uses the test
  // folder. So the binary is called directly with the chart name r8.
  const RunResult inside = run_command(std::string("env -u DISPLAY '") + ZENTIX_BIN +
                                           "' r8 -check",
                                       dir.file("runs"));
  // With t3 rewritten, both the call from inside runs and the call from the test folder pass, so
  // the run resolves the same way from either working folder.
  EXPECT_EQ(inside.status, 0) << inside.out;
  EXPECT_EQ(zentix("runs/r8 -check").status, 0);
}

// What the simulation stops on, the check reports first: two initial
// transitions of a component enabled on one input, and a run chart whose own
// star is non-deterministic (reported once, under its path, though two stars
// hold the run).
TEST_F(BatchCheck, InitialTransitionsAndRunChartsAreChecked) {
  // One row per chart: the trace fed to the simulation, the determinism lines expected between the
  // fixed headers, and the simulator's expected stderr. A null simulation_error leaves stderr
  // unchecked.
  const struct {
    const char *chart, *trace;
    std::vector<std::string> determinism;
    const char *simulation_error;
  } cases[] = {
      {"two_initials", "a\n",
       {"ERROR: in initial transitions of component 0 (star Left) :",
        "  several behaviors possible when a", "", ""},
       "t.trace:1: non-determinism in component: transition 0 (initial -> Left) and transition 1 "
       "(initial -> Right) are both enabled\n"},
      {"uses_nondet_run", "\na\n",
       {"run chart \"./nondet_run.znt\":", "ERROR: in state Idle :",
        "  several behaviors possible when a", "", ""},
       nullptr},
  };
  for (const auto &c : cases) {
    // The three data charts are written again on every pass, because uses_nondet_run names
    // nondet_run.znt as its run and both must sit in the test folder.
    for (const char *name : {"two_initials.znt", "nondet_run.znt", "uses_nondet_run.znt"})
      write_file(dir.file(name), test_support::read_file(std::string(ZENTIX_TEST_DATA) + "/" + name));
    // The trace is one step per line: "a" is a single step with a present, and "\na" is an empty
    // step followed by a.
    write_file(dir.file("t.trace"), c.trace);
    const RunResult r = zentix(std::string(c.chart) + " -check");
    // The expected report is the two fixed sections, then the case's determinism lines, then a
    // passing run section.
    std::vector<std::string> expected{"check IO and other signals:", "No error detected ...",
                                      "check Determinism:"};
    expected.insert(expected.end(), c.determinism.begin(), c.determinism.end());
    expected.insert(expected.end(), {"check IO Run:", "No error detected ..."});
    EXPECT_EQ(report_lines(r.out), expected) << c.chart;
    EXPECT_EQ(r.status, 5) << c.chart;
    const RunResult sim = zentix(std::string(c.chart) + " -simulate t.trace");
    EXPECT_EQ(sim.status, 6) << c.chart;
    if (c.simulation_error) {
      EXPECT_EQ(sim.err, c.simulation_error);
    }
  }
}

// Status 5 from the check does not stop the Xfig export from being written.
TEST_F(BatchCheck, ExportsAreStillWrittenWhenAChecksFails) {
  const RunResult r = zentix("overlap -check -xfig");
  EXPECT_EQ(r.status, 5);
  EXPECT_TRUE(file_exists(dir.file("overlap.fig")));
}

TEST_F(BatchCheck, StatusesFollowTheirPrecedence) {
  // A folder in the way of the Xfig file: not written (4) beats a failed check (5).
  ASSERT_EQ(run_command("mkdir overlap.fig", dir.path()).status, 0);
  // A folder named overlap.fig makes the Xfig write fail. The status is 4 even though the check
  // also fails with 5.
  EXPECT_EQ(zentix("overlap -check -xfig").status, 4);
  // A missing chart (2): nothing is checked.
  const RunResult missing = zentix("absent -check");
  EXPECT_EQ(missing.status, 2);
  // No "check " header at all: the run stops before checking once the chart is not found.
  EXPECT_EQ(missing.out.find("check "), std::string::npos);
  // An unknown option (1) stops before loading.
  EXPECT_EQ(zentix("overlap -check -x").status, 1);
}

TEST_F(BatchCheck, SvgComesBetweenXfigAndOrvane) {
  const RunResult r = zentix("counter -ov -svg -xfig");
  EXPECT_EQ(r.status, 0) << r.err;
  // The options are given as ov, svg, xfig, yet the files come out in the fixed order fig, svg,
  // ov.
  EXPECT_EQ(report_lines(r.out),
            (std::vector<std::string>{"generation of counter.fig", "generation of counter.svg",
                                      "generation of counter.ov"}));
  // xmllint --noout prints nothing and exits 0 only for well-formed XML.
  EXPECT_EQ(run_command("xmllint --noout counter.svg", dir.path()).status, 0);
}

TEST_F(BatchCheck, SvgAlone) {
  const RunResult r = zentix("alarm.znt -svg");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(report_lines(r.out), (std::vector<std::string>{"generation of alarm.svg"}));
  // Only the requested SVG is produced; no Xfig file appears.
  EXPECT_FALSE(file_exists(dir.file("alarm.fig")));
  EXPECT_EQ(run_command("rsvg-convert alarm.svg -o alarm.png", dir.path()).status, 0);
}

TEST_F(BatchCheck, SyntaxErrorsAreLocated) {
  write_file(dir.file("broken.znt"), std::string(overlapping_chart) + "extra\n");
  const RunResult r = zentix("broken -check");
  EXPECT_EQ(r.status, 3);
  // The error comes three times on stderr: the parser's bare message, the loader's line naming the
  // file, then the message again with file:line. The status is 3 for a chart that does not load.
  EXPECT_EQ(split_lines(r.err),
            (std::vector<std::string>{"syntax error, unexpected WORD_TOKEN, expecting $end",
                                      "ERROR about loading file : broken.znt",
                                      "broken.znt:50: syntax error, unexpected WORD_TOKEN, "
                                      "expecting $end"}));
}

#else

// Without ZENTIX_BIN there is no binary to run, so the suite shows one skipped test.
TEST(BatchCheck, NeedsTheBuiltBinary) { GTEST_SKIP() << "built without the editor"; }

#endif

}  // namespace
