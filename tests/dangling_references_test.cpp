// A chart file may name stars, runs and actions that do not exist. Loading
// keeps those references as read and warns once per element; saving writes
// them back as read; exports and checks treat them as absent; the batch
// check reports them.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::TempDir;

const std::string fixture = std::string(ZENTIX_TEST_DATA) + "/dangling_references.znt";

// Star 0 names run 3 and actions 7 and -2 (only action 0 exists); transition
// 1 goes to star 9 with action 4; transition 2 comes from star -7.
const std::vector<std::string> problems = {
    "star 0 \"s0\" refers to run 3, action 7, action -2, which do not exist",
    "transition 1 (from 0 to 9) refers to target star 9, action 4, which do not exist",
    "transition 2 (from -7 to 1) refers to source star -7, which does not exist"};

struct Loaded {
  std::unique_ptr<znt_tpen_fichier> chart;
  std::string path, err;
};

Loaded load_fixture(const TempDir &dir) {
  Loaded r;
  r.path = dir.file("broken.znt");
  test_support::write_file(r.path, read_file(fixture));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  r.chart = parse(r.path);
  r.err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  return r;
}

TEST(DanglingReferences, AreKeptAsReadWithOneWarningPerElement) {
  TempDir dir;
  const Loaded r = load_fixture(dir);
  ASSERT_TRUE(r.chart);
  std::string expected;
  for (const std::string &p : problems) expected += "WARNING: " + r.path + ": " + p + "\n";
  EXPECT_EQ(r.err, expected);

  const znt_tpen_etat *states = r.chart->ma_table_etats();
  EXPECT_EQ(states[0].mon_ident_run(), 3);
  EXPECT_EQ(states[0].mes_renomages_param_run(), "p\\q");
  EXPECT_EQ(states[0].mes_actions(), (list_int{0, 7, -2}));
  const znt_tpen_transition *transitions = r.chart->ma_table_transitions();
  EXPECT_EQ(transitions[1].mon_ident_etat_aval(), 9);
  EXPECT_EQ(transitions[1].mes_actions(), (list_int{4, 0}));
  // A transition whose source is missing is not an initial transition.
  EXPECT_EQ(transitions[2].mon_ident_etat_amont(), -7);
  EXPECT_FALSE(transitions[2].est_initiale());
  // The derived lists hold only the ends that exist.
  EXPECT_EQ(states[0].mes_transitions_post(), (list_int{1}));
  EXPECT_EQ(states[1].mes_transitions_pre(), (list_int{2}));
  EXPECT_EQ(r.chart->dangling_references(), problems);
}

TEST(DanglingReferences, SaveWritesThemBackAsRead) {
  TempDir dir;
  const Loaded r = load_fixture(dir);
  ASSERT_TRUE(r.chart);
  ASSERT_TRUE(r.chart->put_znt(dir.file("again.znt"), "broken"));
  EXPECT_EQ(read_file(dir.file("again.znt")), read_file(fixture));
}

// Exports and checks read the chart without them: no run or action that
// does not exist, no transition to or from a missing star (which would
// otherwise pass for a second initial transition).
TEST(DanglingReferences, ExportsAndChecksTreatThemAsAbsent) {
  TempDir dir;
  const Loaded r = load_fixture(dir);
  ASSERT_TRUE(r.chart);
  const znt_tpen_fichier clean = r.chart->without_dangling_references();
  EXPECT_FALSE(clean.has_dangling_references());
  EXPECT_EQ(clean.nbr_transitions(), 1);
  EXPECT_EQ(clean.ma_table_transitions()[0].mon_ident_etat_aval(), 0);
  EXPECT_EQ(clean.ma_table_etats()[0].mon_ident_run(), -1);
  EXPECT_EQ(clean.ma_table_etats()[0].mes_actions(), (list_int{0}));

  testing::internal::CaptureStderr();
  EXPECT_TRUE(r.chart->put_xfig(dir.file("b.fig"), "broken"));
  EXPECT_TRUE(r.chart->put_inkscape(dir.file("b.svg"), "broken"));
  EXPECT_TRUE(r.chart->put_ov(dir.file("b.ov"), "broken"));
  testing::internal::GetCapturedStderr();
  // Each export is exactly that of the chart without the references.
  EXPECT_TRUE(clean.put_xfig(dir.file("c.fig"), "broken"));
  EXPECT_TRUE(clean.put_inkscape(dir.file("c.svg"), "broken"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(clean.put_ov(dir.file("c.ov"), "broken"));
  testing::internal::GetCapturedStderr();
  for (const char *ext : {".fig", ".ov"})
    EXPECT_EQ(read_file(dir.file(std::string("b") + ext)),
              read_file(dir.file(std::string("c") + ext)))
        << ext;
  const std::string ov = read_file(dir.file("b.ov"));
  std::size_t initials = 0;
  for (std::size_t at = ov.find("initial->"); at != std::string::npos;
       at = ov.find("initial->", at + 1))
    ++initials;
  EXPECT_EQ(initials, 1u) << ov;

  String report;
  EXPECT_EQ(r.chart->test_determinisme(report), 1) << report;
  EXPECT_EQ(r.chart->test_references(report), 0);
  EXPECT_EQ(report, problems[0] + "\n" + problems[1] + "\n" + problems[2] + "\n");
  EXPECT_EQ(clean.test_references(report), 1);
  EXPECT_EQ(report, "");
}

TEST(DanglingReferences, DeletingAStarKeepsThemDangling) {
  TempDir dir;
  const Loaded r = load_fixture(dir);
  ASSERT_TRUE(r.chart);
  znt_tpen_fichier chart(*r.chart);
  chart.sup_etat(1);  // and transition 2, the one into star 1
  ASSERT_EQ(chart.nbr_etats(), 1);
  ASSERT_EQ(chart.nbr_transitions(), 2);
  // Renumbering moves the missing target 9 to 8: still no star there.
  EXPECT_EQ(chart.ma_table_transitions()[1].mon_ident_etat_aval(), 8);
  EXPECT_EQ(chart.dangling_references().size(), 2u);
}

#ifdef ZENTIX_BIN
// "-check" reports them first, as a check of its own, and fails.
TEST(DanglingReferences, BatchCheckReportsThem) {
  TempDir dir;
  test_support::write_file(dir.file("broken.znt"), read_file(fixture));
  const test_support::RunResult r =
      test_support::run_command(std::string("env -u DISPLAY '") + ZENTIX_BIN + "' broken -check",
                                dir.path());
  EXPECT_EQ(r.status, 5);
  const std::vector<std::string> lines = test_support::split_lines(r.out);
  ASSERT_GE(lines.size(), 6u) << r.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
            (std::vector<std::string>{"check References:", problems[0], problems[1], problems[2]}));
}
#endif

}  // namespace
