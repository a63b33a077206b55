// The generated C against the simulator: every example chart, every fixture
// chart that simulates and random charts (flat and with runs), each replayed
// on traces by its generated trace program, which must print byte for byte
// the instant lines and errors of -simulate, with the same status.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "chartfile/parse_znt.h"
#include "codegen_support.h"
#include "random_chart.h"

namespace {

using codegen_support::Case;
using test_support::TempDir;

// Chart files of a folder, sorted.
std::vector<std::string> charts_in(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".znt") == 0) names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A random trace over the chart's inputs: each present one time in three,
// valued ones with small values.
std::string random_trace(const znt_tpen_fichier &chart, std::mt19937 &rng, int instants) {
  std::string text;
  for (int n = 0; n < instants; ++n) {
    std::string line;
    for (int i = 0; i < chart.nbr_inputs(); ++i) {
      if (rng() % 3) continue;
      const znt_declaration_variables &in = chart.ma_table_inputs()[i];
      line += (line.empty() ? "" : " ") + in.nom();
      const String t = in.typev();
      if (!t.empty() && t != "pure" && t != "bool" && t != "boolean")
        line += "=" + std::to_string(static_cast<int>(rng() % 11) - 3);
    }
    text += line + "\n";
  }
  return text;
}

// Every chart of folder (with the trace of the same name when there is one,
// else a random one) through the simulator and the generated code.
void compare_folder(const std::string &folder, const std::string &optimisation,
                    size_t inline_conditions = 256) {
  TempDir work;
  std::mt19937 rng(7);
  std::vector<std::unique_ptr<znt_tpen_fichier>> charts;
  std::vector<Case> cases;
  for (const std::string &name : charts_in(folder)) {
    auto chart = parse_silently(folder + "/" + name);
    if (!chart) continue;
    const std::string stem = name.substr(0, name.size() - 4);
    std::string trace = folder + "/" + stem + ".trace";
    if (!test_support::file_exists(trace)) {
      trace = work.file(stem + ".trace");
      test_support::write_file(trace, random_trace(*chart, rng, 100));
    }
    Case c;
    c.name = folder + "/" + name;
    c.chart = chart.get();
    c.folder = folder;
    c.trace = trace;
    c.inline_conditions = inline_conditions;
    cases.push_back(c);
    charts.push_back(std::move(chart));
  }
  ASSERT_FALSE(cases.empty());
  for (const std::string &d : codegen_support::differences(cases, work.path(), "gcc", optimisation))
    ADD_FAILURE() << d;
}

// The examples are built with -O2, whose analyses warn of more.
TEST(CodegenDifferential, ExampleCharts) { compare_folder(ZENTIX_EXAMPLES, "-O2"); }

TEST(CodegenDifferential, FixtureCharts) { compare_folder(ZENTIX_TEST_DATA, "-O0"); }

// The schedule's conditions read from a table, as for a chart with many
// different ones.
TEST(CodegenDifferential, FixtureChartsWithConditionsFromATable) {
  compare_folder(ZENTIX_TEST_DATA, "-O0", 0);
}

// Random charts in batches: each batch's modules are linked into one program,
// built with -O0 to keep the compile short.
void compare_random(const random_chart::Options &o, unsigned seed, int charts, int instants,
                    size_t inline_conditions = 256) {
  const int batch = 100;
  for (int first = 0; first < charts; first += batch) {
    TempDir work;
    std::vector<std::unique_ptr<znt_tpen_fichier>> docs;
    std::vector<Case> cases;
    for (int k = first; k < std::min(charts, first + batch); ++k) {
      std::mt19937 rng(seed + static_cast<unsigned>(k));
      random_chart::Chart c = random_chart::random_chart(rng, o);
      const std::string folder = work.file("chart" + std::to_string(k));
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
      ASSERT_FALSE(random_chart::write(c, folder).empty());
      test_support::write_file(folder + "/t.trace",
                               random_chart::trace_text(c, random_chart::random_trace(rng, c, instants)));
      Case cs;
      cs.name = "seed " + std::to_string(seed + static_cast<unsigned>(k)) + " (" + folder + ")";
      docs.push_back(random_chart::build(c));
      cs.chart = docs.back().get();
      cs.folder = folder;
      cs.trace = folder + "/t.trace";
      cs.inline_conditions = inline_conditions;
      cases.push_back(cs);
    }
    const std::vector<std::string> found =
        codegen_support::differences(cases, work.path(), "gcc", "-O0");
    for (const std::string &d : found) ADD_FAILURE() << d;
    if (!found.empty()) return;
  }
}

// 600 flat charts (seeds 1000 to 1599) and 400 with runs (seeds 5000 to
// 5399), each set in two tests so that each stays within a few minutes.
random_chart::Options with_runs() {
  random_chart::Options o;
  o.runs = 2;
  return o;
}

TEST(CodegenDifferential, RandomFlatChartsFirstHalf) { compare_random({}, 1000, 300, 100); }

TEST(CodegenDifferential, RandomFlatChartsSecondHalf) { compare_random({}, 1300, 300, 100); }

TEST(CodegenDifferential, RandomFlatChartsWithConditionsFromATable) {
  compare_random({}, 1600, 300, 100, 0);
}

TEST(CodegenDifferential, RandomChartsWithRunsFirstHalf) {
  compare_random(with_runs(), 5000, 200, 100);
}

TEST(CodegenDifferential, RandomChartsWithRunsSecondHalf) {
  compare_random(with_runs(), 5200, 200, 100);
}

}  // namespace
