// zentix CHART -c on the built binary, in a temporary folder: the three
// files and their report lines, a program built from them that replays a
// trace as -simulate does, and the statuses of a file that cannot be
// written and of a chart the semantics refuses.
#include <gtest/gtest.h>

#include <string>

#include "codegen_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::RunResult;
using test_support::TempDir;
using test_support::write_file;

#ifdef ZENTIX_BIN

// Path of the built zentix binary, given at build time; without it, this file defines no tests.
const std::string bin = ZENTIX_BIN;

// Copies the abro chart, its variant abro_ab.znt and its trace into a fresh folder. Every command
// then runs there, so its outputs stay inside that folder.
struct Abro {
  TempDir dir;
  Abro() {
    for (const char *name : {"abro.znt", "abro_ab.znt", "abro.trace"})
      write_file(dir.file(name), read_file(std::string(ZENTIX_EXAMPLES) + "/" + name));
  }
  RunResult run(const std::string &command) { return run_command(command, dir.path()); }
};

TEST(CodegenBatch, WritesTheModuleThatRunsAsTheSimulator) {
  Abro ex;
  RunResult r = ex.run(bin + " abro.znt -c");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "reading abro.znt\n"
            "generation of abro.h\n"
            "generation of abro.c\n"
            "generation of abro_trace.c\n");
  // The two generated C files are built with the strict warning flags, so any warning fails the
  // test.
  r = ex.run("gcc " + codegen_support::strict_flags() + " -o abro abro.c abro_trace.c");
  ASSERT_EQ(r.status, 0) << r.err;
  const RunResult generated = ex.run("./abro abro.trace -states");
  const RunResult simulated = ex.run(bin + " abro.znt -simulate abro.trace -states");
  EXPECT_EQ(generated.status, 0);
  // The simulator's first line, the "reading" report, is dropped, and the rest must match the
  // generated program's output exactly.
  EXPECT_EQ(generated.out, simulated.out.substr(simulated.out.find('\n') + 1));
  EXPECT_EQ(generated.err, simulated.err);
}

TEST(CodegenBatch, GeneratesBeforeSimulating) {
  Abro ex;
  const RunResult r = ex.run(bin + " abro.znt -simulate abro.trace -c");
  EXPECT_EQ(r.status, 0) << r.err;
  // Everything before the first instant line "1:" must be the generation report, so generation
  // comes before the simulation.
  EXPECT_EQ(r.out.substr(0, r.out.find("1:")),
            "reading abro.znt\n"
            "generation of abro.h\n"
            "generation of abro.c\n"
            "generation of abro_trace.c\n");
}

TEST(CodegenBatch, AFileThatCannotBeWrittenGivesStatus4) {
  Abro ex;
  // A folder named abro.c blocks that one file. The other two are still written and reported, and
  // the status is 4.
  ASSERT_EQ(ex.run("mkdir abro.c").status, 0);
  const RunResult r = ex.run(bin + " abro.znt -c");
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out,
            "reading abro.znt\n"
            "generation of abro.h\n"
            "generation of abro_trace.c\n");
  // The search for ": " starts at 20, past the colon of "ERROR: ", and cuts off the system's
  // reason for the failure.
  EXPECT_EQ(r.err.substr(0, r.err.find(": ", 20)), "ERROR: cannot write abro.c");
}

TEST(CodegenBatch, AChartTheSemanticsRefusesGivesStatus6AndNoFile) {
  Abro ex;
  std::string text = read_file(ex.dir.file("abro.znt"));
  const std::string from = "0 \"R\" / ,";
  ASSERT_NE(text.find(from), std::string::npos);
  // The condition of transition R is changed to "R and Q", which the semantics refuses.
  text.replace(text.find(from), from.size(), "0 \"R and Q\" / ,");
  write_file(ex.dir.file("bad.znt"), text);
  write_file(ex.dir.file("t.trace"), "\n");
  const RunResult r = ex.run(bin + " bad.znt -c");
  const RunResult sim = ex.run(bin + " bad.znt -simulate t.trace");
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(sim.status, 6);
  ASSERT_EQ(sim.err.substr(0, 10), "t.trace:0:");
  // Both commands report the same error text. The simulator puts "t.trace:0:" before it, where -c
  // puts the error prefix naming the chart.
  EXPECT_EQ(r.err, "ERROR: cannot generate C from bad.znt:" + sim.err.substr(10));
  EXPECT_FALSE(test_support::file_exists(ex.dir.file("bad.c")));
  EXPECT_FALSE(test_support::file_exists(ex.dir.file("bad.h")));
}

#endif

}  // namespace
