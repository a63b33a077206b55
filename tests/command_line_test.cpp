// The information modes of the command line, run on the built binary.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using test_support::run_command;
using test_support::RunResult;
using test_support::TempDir;

#ifdef ZENTIX_BIN

// Runs the binary in dir with DISPLAY unset and its path in single quotes, so a path with spaces
// reaches it as one argument.
RunResult zentix(const TempDir &dir, const std::string &arguments) {
  return run_command(std::string("env -u DISPLAY '") + ZENTIX_BIN + "' " + arguments, dir.path());
}

TEST(CommandLine, VersionIsOneLineAndAnEmptyLine) {
  TempDir dir;
  const RunResult r = zentix(dir, "-v");
  EXPECT_EQ(r.status, 0);
  // Compared byte for byte, including the two leading spaces and the empty line after.
  EXPECT_EQ(r.out, "  ZENTIX: SyncCharts editor version 3.10.0\n\n");
  EXPECT_EQ(r.err, "");
}

// The whole help text is compared exactly, so any option added to the binary changes this
// expectation.
TEST(CommandLine, HelpHasItsSpecifiedLinesThenEveryOtherOption) {
  TempDir dir;
  const RunResult r = zentix(dir, "-h");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\n"
            "        ZENTIX: SyncCharts editor\n"
            "        author the zentix developers, version 3.10.0\n"
            "\n"
            "   syntax:\n"
            "\n"
            "         zentix <filename> [-xfig] [-ov]\n"
            "\n"
            "         or zentix -v\n"
            "\n"
            "         or zentix -h\n"
            "\n"
            "   options:\n"
            "\n"
            "      -h : this help\n"
            "\n"
            "      -v : version of editor\n"
            "\n"
            "      -xfig : generate a xfig file\n"
            "      -ov : generate a ov file\n"
            "      -svg : generate an Inkscape SVG file\n"
            "      -check : run the chart's checks; status 5 when one finds a problem\n"
            "      -budget <nodes> : decision-diagram nodes each check may use\n"
            "      -simulate <trace> : run the chart on a trace file, one instant per line\n"
            "      -states : with -simulate, also print the active stars of each instant\n"
            "      -layout : lay out the chart and write it back\n"
            "      -c : write C code (chart.h, chart.c, chart_trace.c)\n"
            "      -verify [props.txt] : verify the chart over its reachable states\n"
            "\n");
}

// With a second argument, "-h" is a chart name like any other.
TEST(CommandLine, HelpFollowedByAnOptionIsAChartName) {
  // Two arguments make "-h" a chart name: the binary appends .znt, prints the reading line, then
  // reports the missing file.
  TempDir dir;
  const RunResult r = zentix(dir, "-h -xfig");
  EXPECT_EQ(r.out, "reading -h.znt\n");
  EXPECT_EQ(r.err, "FILE NOT FOUND !\n");
  EXPECT_EQ(r.status, 2);  // a missing chart
}

#else

// Without ZENTIX_BIN the suite shows a skip, so the absent tests are visible in the results.
TEST(CommandLine, NeedsTheBuiltBinary) { GTEST_SKIP() << "built without the editor"; }

#endif

}  // namespace
