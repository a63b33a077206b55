// The load log never clobbers anything: it is not written through a link,
// into a file with other names or into a pipe, charts read by a check write
// none, and a log that cannot be written never stops a load.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

std::string example(const std::string &name) {
  return read_file(std::string(ZENTIX_EXAMPLES) + "/" + name);
}

struct Loaded {
  bool loaded = false;
  std::string err;
};

Loaded load(const std::string &path, load_log log = load_log::write) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Loaded r;
  r.loaded = parse(path, nullptr, log) != nullptr;
  r.err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  return r;
}

// Something planted at the log's place before a load.
struct PlantedCase {
  const char *name;
  std::function<void(const std::string &log, const std::string &victim)> plant;
  std::string refusal;
};

class PlantedLog : public testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedLog, IsLeftAloneAndTheChartLoads) {
  const PlantedCase &c = GetParam();
  TempDir dir;
  const std::string chart = dir.file("chart.znt");
  const std::string victim = dir.file("precious.txt");
  write_file(chart, example("toggle.znt"));
  write_file(victim, "precious content\n");
  c.plant(chart + ".log", victim);
  const Loaded r = load(chart);
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.err, "WARNING: load log " + chart + ".log not written: " + c.refusal + "\n");
  EXPECT_EQ(read_file(victim), "precious content\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLog,
    testing::Values(
        PlantedCase{"symbolic_link",
                    [](const std::string &log, const std::string &victim) {
                      ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
                    },
                    "it is a symbolic link"},
        PlantedCase{"hard_link",
                    [](const std::string &log, const std::string &victim) {
                      ASSERT_EQ(link(victim.c_str(), log.c_str()), 0);
                    },
                    "it has other links"},
        PlantedCase{"pipe_without_reader",
                    [](const std::string &log, const std::string &) {
                      ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
                    },
                    "it is not a regular file"}),
    [](const testing::TestParamInfo<PlantedCase> &info) { return std::string(info.param.name); });

// The symbolic link case once more, checked from the link's side: the file
// it points to is neither created nor truncated.
TEST(LoadLog, LinkToAMissingFileCreatesNothing) {
  TempDir dir;
  const std::string chart = dir.file("chart.znt");
  write_file(chart, example("toggle.znt"));
  ASSERT_EQ(symlink(dir.file("elsewhere.txt").c_str(), (chart + ".log").c_str()), 0);
  EXPECT_TRUE(load(chart).loaded);
  EXPECT_FALSE(file_exists(dir.file("elsewhere.txt")));
}

// Where the log cannot be created at all (a read-only place), the chart
// loads, silently. Root writes anywhere: a read-only mount shows it then.
TEST(LoadLog, UnwritableLogNeverStopsALoad) {
  TempDir dir;
  const std::string folder = dir.file("ro");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  write_file(folder + "/chart.znt", example("toggle.znt"));
  Loaded r;
  {
    const test_support::ReadOnlyFolder read_only(folder);
    if (!read_only.made()) GTEST_SKIP() << "no read-only place can be made here";
    r = load(folder + "/chart.znt");
  }
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(file_exists(folder + "/chart.znt.log"));
}

TEST(LoadLog, LoadsWithoutLogWriteNone) {
  TempDir dir;
  const std::string chart = dir.file("chart.znt");
  write_file(chart, example("toggle.znt"));
  EXPECT_TRUE(load(chart, load_log::none).loaded);
  EXPECT_FALSE(file_exists(chart + ".log"));

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(parse_silently(chart));
  EXPECT_FALSE(parse_silently(dir.file("absent.znt")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(file_exists(chart + ".log"));
  EXPECT_FALSE(file_exists(dir.file("absent.znt.log")));
}

// The run interface check reads the charts its runs name, wherever their
// paths lead ("../x", absolute paths): it writes no log beside them, and
// leaves a log that is there as it is.
TEST(LoadLog, RunChartsReadByTheCheckGetNoLog) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("checked").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("outside").c_str(), 0755), 0);
  write_file(dir.file("outside/x.znt"), example("toggle.znt"));
  write_file(dir.file("outside/x.znt.log"), "someone's file\n");
  write_file(dir.file("outside/y.znt"), example("pulse.znt"));
  const std::string chart =
      "Name: c : synccharts_model:;\n\nType:\n;\n\nInput:\n;\n\nSensor:\n;\n\nOutput:\n;\n\n"
      "Local:\n;\n\nVariable:\n;\n\nRun:\n"
      "\"../outside\": x: X: \nInput:\n;\nSensor:\n;\nOutput:\n;\n,\n\"" +
      dir.file("outside") +
      "\": y: Y: \nInput:\n;\nSensor:\n;\nOutput:\n;\n\n;\n\nFunction:\n;\n\nConstant:\n;\n\n"
      "Pre:\n;\n\nAction:\n;\n\nStar:\n;\n\nTransition:\n;\n";
  write_file(dir.file("checked/c.znt"), chart);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::unique_ptr<znt_tpen_fichier> loaded = parse(dir.file("checked/c.znt"));
  ASSERT_TRUE(loaded);
  const std::string previous = my_current_directory();
  ASSERT_EQ(chdir(dir.file("checked").c_str()), 0);
  String report;
  loaded->test_external_progs_io(report);
  ASSERT_EQ(chdir(previous.c_str()), 0);
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(loaded->nbr_progs_externes(), 2);
  EXPECT_EQ(report.find("not found"), String::npos) << report;
  EXPECT_EQ(read_file(dir.file("outside/x.znt.log")), "someone's file\n");
  EXPECT_FALSE(file_exists(dir.file("outside/y.znt.log")));
}

}  // namespace
