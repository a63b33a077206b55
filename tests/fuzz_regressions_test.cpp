// Every fixture chart goes through what the fuzz targets do: load, save,
// reload the saved file, write every export and run every check. Inputs
// that once crashed or broke a round trip are kept in tests/data.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"
#include "util/safe_write.h"

namespace {

std::vector<std::string> fixture_charts() {
  std::vector<std::string> names;
  if (DIR *d = opendir(ZENTIX_TEST_DATA)) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".znt") == 0) names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FuzzRegressions, EveryFixtureSurvivesTheFuzzTargetsPath) {
  const std::vector<std::string> names = fixture_charts();
  ASSERT_FALSE(names.empty());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (const std::string &name : names) {
    test_support::TempDir dir;
    const std::string path = dir.file(name);
    test_support::write_file(path,
                             test_support::read_file(std::string(ZENTIX_TEST_DATA) + "/" + name));
    std::unique_ptr<znt_tpen_fichier> chart = parse(path);
    if (!chart) continue;
    if (chart->mon_modele() >= 0) {
      EXPECT_TRUE(chart->put_znt(dir.file("out.znt"), "m")) << name << ": " << last_write_error();
      EXPECT_TRUE(parse(dir.file("out.znt"))) << name;
    }
    EXPECT_TRUE(chart->put_xfig(dir.file("out.fig"), "m")) << name;
    EXPECT_TRUE(chart->put_ov(dir.file("out.ov"), "m")) << name;
    EXPECT_TRUE(chart->put_inkscape(dir.file("out.svg"), "m")) << name;
    String report;
    chart->test_determinisme(report);
    chart->test_exclusion_ES_et_coherence_type_definition_pre(report);
    chart->test_external_progs_io(report);
  }
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}

}  // namespace
