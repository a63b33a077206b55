// The load log, byte for byte: every fixture and example chart writes the
// log stored beside the fixtures (traces, echoed bytes, the traces up to a
// syntax error), and tokens far longer than the scanner's read blocks load
// whole.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_parser.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

const std::string expected_dir = std::string(ZENTIX_TEST_DATA) + "/expected_logs";

std::vector<std::string> expected_logs() {
  std::vector<std::string> names;
  if (DIR *d = opendir(expected_dir.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      if (ends_with(name, ".znt.expected_log")) names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The chart an expected log belongs to ("counter.znt.expected_log" is the
// log of counter.znt): a fixture, a scanner fixture or an example.
std::string chart_for(const std::string &log_name) {
  const std::string chart = log_name.substr(0, log_name.size() - std::strlen(".expected_log"));
  for (const std::string &dir : {std::string(ZENTIX_TEST_DATA), std::string(ZENTIX_TEST_DATA) +
                                                                    "/scanner",
                                 std::string(ZENTIX_EXAMPLES)}) {
    if (test_support::file_exists(dir + "/" + chart)) return dir + "/" + chart;
  }
  return "";
}

// Loads the chart copied into a fresh folder; returns its log.
std::string load_log(const std::string &chart_path, bool &loaded) {
  test_support::TempDir dir;
  const std::string path = dir.file("chart.znt");
  test_support::write_file(path, test_support::read_file(chart_path));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  loaded = parse(path) != nullptr;
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return test_support::read_file(path + ".log");
}

TEST(ChartLoadLog, EveryFixtureAndExampleWritesItsStoredLog) {
  const std::vector<std::string> names = expected_logs();
  // The fixtures, the scanner fixtures and the five examples.
  ASSERT_GE(names.size(), 16u);
  for (const std::string &name : names) {
    const std::string chart = chart_for(name);
    ASSERT_FALSE(chart.empty()) << "no chart for " << name;
    bool loaded = false;
    const std::string log = load_log(chart, loaded);
    const std::string expected = test_support::read_file(expected_dir + "/" + name);
    EXPECT_EQ(log, expected) << name;
  }
}

TEST(ChartLoadLog, ScannerFixturesKeepTheirOutcome) {
  // Stray bytes between tokens are echoed into the log and skipped; a quoted
  // text left open and a file cut short fail at the same place as before.
  const struct {
    const char *chart;
    bool loads;
  } cases[] = {
      {"junk_bytes.znt", true},
      {"unterminated_quote.znt", false},
      {"truncated.znt", false},
  };
  for (const auto &c : cases) {
    bool loaded = false;
    const std::string log =
        load_log(std::string(ZENTIX_TEST_DATA) + "/scanner/" + c.chart, loaded);
    EXPECT_EQ(loaded, c.loads) << c.chart;
  }
  bool loaded = false;
  const std::string log = load_log(std::string(ZENTIX_TEST_DATA) + "/scanner/junk_bytes.znt", loaded);
  EXPECT_NE(log.find("#@\x01" "38 --> etat de type Normal Star\n"), std::string::npos);
  EXPECT_NE(log.find("?\xff{}46 --> -1\n"), std::string::npos);
}

// A chart whose star name and condition are megabytes long: each is one
// token spanning several read blocks.
TEST(ChartLoadLog, TokensLongerThanTheReadBlockLoadWhole) {
  std::string name(3 * 1024 * 1024 + 17, 'n');
  name[0] = 'S';
  name.back() = 'E';
  std::string condition;
  for (int i = 0; condition.size() < 2 * 1024 * 1024; ++i)
    condition += i ? " or a and not b" : "a";
  const std::string text =
      "Name: m : basic_model:;\nType:\n;\nInput:\na: pure,\nb: pure\n;\nSensor:\n;\nOutput:\n;\n"
      "Local:\n;\nVariable:\n;\nRun:\n;\nFunction:\n;\nConstant:\n;\nPre:\n;\nAction:\n;\n"
      "Star:\nNS: \"" + name + "\" 2 3 : -1 : \n;\nTransition:\n"
      "From: 0 To: 0 By: : 1.5 2.5 0 \"" + condition + "\" / \n;\n";
  test_support::TempDir dir;
  const std::string path = dir.file("long.znt");
  test_support::write_file(path, text);
  testing::internal::CaptureStdout();
  std::unique_ptr<znt_tpen_fichier> chart = parse(path);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(chart);
  ASSERT_EQ(chart->nbr_etats(), 1);
  EXPECT_EQ(chart->ma_table_etats()[0].mon_nom(), name);
  ASSERT_EQ(chart->nbr_transitions(), 1);
  EXPECT_EQ(chart->ma_table_transitions()[0].ma_receptivite(), condition);
  const std::string log = test_support::read_file(path + ".log");
  EXPECT_NE(log.find("\n31 --> \"" + name + "\"\n39 --> nom etat detecte\n"), std::string::npos);
  EXPECT_NE(log.find("\n47 --> \"" + condition + "\"\n"), std::string::npos);
}

// A chart of several read blocks: every star and transition is read, the
// saved file reads back to the same file, and the log has one star trace per
// star.
TEST(ChartLoadLog, ChartsOfManyReadBlocksLoadEveryEntry) {
  const int stars = 40000;
  znt_tpen_fichier chart("big", 1, {"bool"}, {{"bool", "a"}}, {}, {{"bool", "o"}}, {}, {}, {}, {},
                         {}, {}, {"emit o"});
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
  for (int i = 0; i < stars; ++i) {
    states.emplace_back(1 + i % 2, "star" + std::to_string(i), (i % 100) * 2.5, (i / 100) * 3.0,
                        znt_run_instance(-1, ""), list_int{0});
    transitions.emplace_back(i, (i + 1) % stars, 1, std::vector<double>{i * 0.5, 1.25}, 0.5, 1.5,
                             0, "a and not a" + std::to_string(i % 7), list_int{0});
  }
  chart.parse_etats(states);
  chart.parse_transitions(transitions);
  test_support::TempDir dir;
  ASSERT_TRUE(chart.put_znt(dir.file("big.znt"), "big"));
  const std::string saved = test_support::read_file(dir.file("big.znt"));
  ASSERT_GT(saved.size(), 3u * 1024 * 1024);

  testing::internal::CaptureStdout();
  std::unique_ptr<znt_tpen_fichier> loaded = parse(dir.file("big.znt"));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->nbr_etats(), stars);
  EXPECT_EQ(loaded->nbr_transitions(), stars);
  ASSERT_TRUE(loaded->put_znt(dir.file("again.znt"), "big"));
  EXPECT_TRUE(test_support::read_file(dir.file("again.znt")) == saved);

  const std::string log = test_support::read_file(dir.file("big.znt") + ".log");
  size_t count = 0;
  for (size_t at = log.find("\n35 --> genere etat\n"); at != std::string::npos;
       at = log.find("\n35 --> genere etat\n", at + 1))
    ++count;
  EXPECT_EQ(count, static_cast<size_t>(stars));
}

// A trace line is "a --> text", or "a,b --> text" when b is not 1, whatever
// the length of the text and the sign of the numbers.
TEST(ChartLoadLog, TraceLinesAreFormattedWhole) {
  const std::string long_text(500, 'x');
  const struct {
    int a, b, flag;
    std::string text, line;
  } cases[] = {
      {9, 1, 1, "counter", "9 --> counter\n"},
      {45, 3, 1, "genere", "45,3 --> genere\n"},
      {-2147483647 - 1, -7, 1, "", "-2147483648,-7 --> \n"},
      {31, 1, 1, long_text, "31 --> " + long_text + "\n"},
      {31, 1, 0, "not written", ""},
  };
  for (const auto &c : cases) {
    std::ostringstream log;
    log << "before|";
    znt_debuger_law(c.a, c.b, c.text, c.flag, log);
    EXPECT_EQ(log.str(), "before|" + c.line) << c.a << "," << c.b;
  }
}

}  // namespace
