// zentix CHART -verify [PROPS] on the built binary, in a temporary folder:
// the report, the trace files and their replay by -simulate, the property
// file's errors and the exit statuses.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "verify_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::RunResult;
using test_support::TempDir;
using test_support::write_file;
using verify_support::lockstep;
using verify_support::outer;
using verify_support::sub;

#ifdef ZENTIX_BIN

const std::string bin = ZENTIX_BIN;

struct Folder {
  TempDir dir;
  RunResult run(const std::string &args) { return run_command(bin + " " + args, dir.path()); }
};

// The report's lines both lockstep charts share: the weak transitions of A0
// are never taken (never reached, or an error when they are).
const std::string lockstep_head =
    "reading lockstep.znt\n"
    "reachable states: 2\n"
    "depth: 2\n"
    "transition never taken: A0 -> A1 (priority 1)\n"
    "transition never taken: A0 -> A0 (priority 1)\n";

const char *const determinism_report =
    "reading lockstep.znt\n"
    "check IO and other signals:\n"
    "No error detected ...\n"
    "check Determinism:\n"
    "ERROR: in state A0 :\n"
    "  several behaviors possible when not go and L\n\n\n"
    "check IO Run:\n"
    "No error detected ...\n";

TEST(VerifyBatch, AConflictTheCheckReportsButNoInstantReaches) {
  Folder f;
  write_file(f.dir.file("lockstep.znt"), lockstep("B1"));
  RunResult check = f.run("lockstep.znt -check");
  EXPECT_EQ(check.status, 5);
  EXPECT_EQ(check.out, determinism_report);
  RunResult r = f.run("lockstep.znt -verify");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, lockstep_head);
}

TEST(VerifyBatch, AReachableConflictGivesATraceTheSimulatorStopsOn) {
  Folder f;
  write_file(f.dir.file("lockstep.znt"), lockstep("B0"));
  EXPECT_EQ(f.run("lockstep.znt -check").out, determinism_report);
  RunResult r = f.run("lockstep.znt -verify");
  EXPECT_EQ(r.status, 7) << r.err;
  EXPECT_EQ(r.out,
            lockstep_head +
            "non-determinism reachable in A0 (A0 -> A1 (priority 1) and A0 -> A0 (priority 1)): "
            "counterexample in lockstep.verify-error-1.trace (2 instants)\n");
  EXPECT_EQ(read_file(f.dir.file("lockstep.verify-error-1.trace")), "\n\n");
  RunResult replay = f.run("lockstep.znt -simulate lockstep.verify-error-1.trace");
  EXPECT_EQ(replay.status, 6);
  EXPECT_EQ(replay.out, "reading lockstep.znt\n1:\n");
  EXPECT_EQ(replay.err,
            "lockstep.verify-error-1.trace:2: non-determinism in star A0: transition 2 (A0 -> A1) "
            "and transition 3 (A0 -> A0) are both enabled\n");
}

// A star that no initial transition reaches belongs to no component: it is
// never active (the simulator never enters it), in the report and in
// properties.
TEST(VerifyBatch, AStarOfNoComponentIsUnreachable) {
  Folder f;
  std::string chart = read_file(std::string(ZENTIX_EXAMPLES) + "/toggle.znt");
  const std::string stars = "NS: \"on\" 5 2 : -1 : 0  \n";
  ASSERT_NE(chart.find(stars), std::string::npos);
  chart.replace(chart.find(stars), stars.size(),
                "NS: \"on\" 5 2 : -1 : 0  ,\nNS: \"lost\" 8 2 : -1 :  \n");
  write_file(f.dir.file("island.znt"), chart);
  write_file(f.dir.file("props.txt"), "never @lost\nreachable @lost or @on\n");
  RunResult r = f.run("island.znt -verify props.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "reading island.znt\n"
            "reachable states: 2\n"
            "depth: 2\n"
            "unreachable star: lost\n"
            "property 1 holds\n"
            "property 2 reachable: witness in island.verify-2.trace (2 instants)\n");
}

TEST(VerifyBatch, PropertiesHoldOrGiveShortestTraces) {
  Folder f;
  write_file(f.dir.file("lockstep.znt"), lockstep("B1"));
  write_file(f.dir.file("props.txt"),
             "# lockstep\n"
             "never @A0 and @B1\n"
             "never @A1\n"
             "reachable @A1 and @B1 and L\n"
             "\n"
             "reachable @A0 and L and not go   # the overlap of A0\n");
  RunResult r = f.run("lockstep.znt -verify props.txt");
  EXPECT_EQ(r.status, 7) << r.err;
  EXPECT_EQ(r.out,
            lockstep_head +
            "property 2 holds\n"
            "property 3 violated: counterexample in lockstep.verify-3.trace (2 instants)\n"
            "property 4 reachable: witness in lockstep.verify-4.trace (2 instants)\n"
            "property 6 unreachable\n");
  EXPECT_EQ(read_file(f.dir.file("lockstep.verify-3.trace")), "\ngo\n");
  // The witness ends with the instant where A1 and B1 are current and L
  // emitted: "go" enters them (and B1's actions emit L).
  EXPECT_EQ(read_file(f.dir.file("lockstep.verify-4.trace")), "\ngo\n");
  RunResult replay = f.run("lockstep.znt -simulate lockstep.verify-4.trace -states");
  EXPECT_EQ(replay.status, 0);
  EXPECT_EQ(replay.out, "reading lockstep.znt\n1: [0: A0] [1: B0]\n2: [0: A1] [1: B1]\n");
}

TEST(VerifyBatch, PropertyFileErrorsAreLocatedAndNothingIsExplored) {
  struct Case {
    const char *props;
    const char *err;
  } cases[] = {
      {"never go\nnever M\n", "props.txt:2: unknown name \"M\"\n"},
      {"never @C0\n", "props.txt:1: unknown star \"C0\"\n"},
      {"always go\n", "props.txt:1: expected \"never\" or \"reachable\"\n"},
      {"never (go\n", "props.txt:1: \")\" expected\n"},
  };
  for (const Case &c : cases) {
    Folder f;
    write_file(f.dir.file("lockstep.znt"), lockstep("B1"));
    write_file(f.dir.file("props.txt"), c.props);
    RunResult r = f.run("lockstep.znt -verify props.txt");
    EXPECT_EQ(r.status, 7) << c.props;
    EXPECT_EQ(r.out, "reading lockstep.znt\n") << c.props;
    EXPECT_EQ(r.err, c.err) << c.props;
  }
}

// Decision diagrams that outgrow the node budget stop the verification with
// an error, not a crash.
TEST(VerifyBatch, AChartTooLargeForTheBudgetIsAnError) {
  Folder f;
  write_file(f.dir.file("lockstep.znt"), lockstep("B1"));
  RunResult r = f.run("lockstep.znt -budget 60 -verify");
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.out, "reading lockstep.znt\n");
  EXPECT_EQ(r.err,
            "lockstep.znt: too large to verify within the decision-diagram budget or the available "
            "memory\n");
}

// A run's stars and transitions are named after the star holding the run;
// W/Y is entered only in the instant W's normal termination leaves W, so it
// is never current at the end of an instant.
TEST(VerifyBatch, RunsAreNamedByTheStarHoldingThem) {
  Folder f;
  write_file(f.dir.file("outer.znt"), outer());
  write_file(f.dir.file("sub.znt"), sub());
  write_file(f.dir.file("props.txt"),
             "reachable @V and O\n"
             "never @W/X\n"
             "reachable @W/Y\n");
  RunResult r = f.run("outer.znt -verify props.txt");
  EXPECT_EQ(r.status, 7) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "reading outer.znt\n"
            "reachable states: 2\n"
            "depth: 2\n"
            "unreachable star: W/Y\n"
            "unreachable star: W/Z\n"
            "transition never taken: W/X -> W/Z (priority 1)\n"
            "property 1 reachable: witness in outer.verify-1.trace (2 instants)\n"
            "property 2 violated: counterexample in outer.verify-2.trace (1 instants)\n"
            "property 3 unreachable\n");
  EXPECT_EQ(read_file(f.dir.file("outer.verify-1.trace")), "\ngo\n");
  RunResult replay = f.run("outer.znt -simulate outer.verify-1.trace -states");
  EXPECT_EQ(replay.status, 0);
  EXPECT_EQ(replay.out, "reading outer.znt\n1: [0: W [0: X]]\n2: O [0: V]\n");
}

TEST(VerifyBatch, RunStarsInPropertiesAreFoundThroughTheirStar) {
  struct Case {
    const char *props;
    bool twice;  // Sub has two stars X
    const char *err;
  } cases[] = {
      {"never go\nnever @W/Q\n", false, "props.txt:2: unknown star \"W/Q\"\n"},
      {"never @V/X\n", false, "props.txt:1: unknown star \"V/X\"\n"},
      {"never @W/X/Y\n", false, "props.txt:1: unknown star \"W/X/Y\"\n"},
      {"reachable @W/X\n", true, "props.txt:1: ambiguous star \"W/X\"\n"},
  };
  for (const Case &c : cases) {
    Folder f;
    write_file(f.dir.file("outer.znt"), outer());
    write_file(f.dir.file("sub.znt"), sub(c.twice));
    write_file(f.dir.file("props.txt"), c.props);
    RunResult r = f.run("outer.znt -verify props.txt");
    EXPECT_EQ(r.status, 7) << c.props;
    EXPECT_EQ(r.out, "reading outer.znt\n") << c.props;
    EXPECT_EQ(r.err, c.err) << c.props;
  }
}

#endif

}  // namespace
