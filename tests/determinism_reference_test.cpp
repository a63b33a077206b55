// The `-check` reports of the built binary, byte for byte, against reports
// stored before the decision-diagram engine was rebuilt (later updated only
// where -check's output changed outside the engine: the references section,
// no loader lines for run charts): generated charts
// (bench/gen_check_chart.py, three model kinds, 4 to 12 inputs, priorities
// of every kind), the examples and the fixture charts.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::TempDir;

#ifdef ZENTIX_BIN

const std::string reference_dir = std::string(ZENTIX_TEST_DATA) + "/determinism_reference";

// Chart files (.znt) of a folder, by name.
std::vector<std::string> charts_in(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".znt") == 0) names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// Runs `zentix CHART -check` on a copy in a fresh folder: what it printed,
// then "status N".
std::string check_output(const std::string &dir, const std::string &chart) {
  TempDir tmp;
  EXPECT_EQ(run_command("cp '" + dir + "/" + chart + "' .", tmp.path()).status, 0);
  const auto r = run_command(std::string("env -u DISPLAY '") + ZENTIX_BIN + "' '" + chart +
                                 "' -check",
                             tmp.path());
  return r.out + "status " + std::to_string(r.status) + "\n";
}

TEST(DeterminismReference, ReportsMatchTheStoredOnesByteForByte) {
  struct Source {
    std::string dir;
    std::string prefix;  // of the stored report's name
  } sources[] = {{reference_dir, ""},
                 {ZENTIX_EXAMPLES, "examples_"},
                 {ZENTIX_TEST_DATA, "tests_data_"}};
  int compared = 0;
  for (const Source &s : sources) {
    for (const std::string &chart : charts_in(s.dir)) {
      const std::string stored = reference_dir + "/" + s.prefix +
                                 chart.substr(0, chart.size() - 4) + ".check";
      if (!test_support::file_exists(stored)) continue;  // a fixture added later
      EXPECT_EQ(check_output(s.dir, chart), read_file(stored)) << s.dir << "/" << chart;
      ++compared;
    }
  }
  EXPECT_GE(compared, 25);
}

#endif

}  // namespace
