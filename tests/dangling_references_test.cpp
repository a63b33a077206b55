// A chart file may name stars, runs and actions that do not exist; loading
// drops those references so that nothing reads outside the tables.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::TempDir;

TEST(DanglingReferences, AreDroppedAtLoadWithAWarning) {
  TempDir dir;
  const std::string path = dir.file("broken.znt");
  test_support::write_file(
      path, test_support::read_file(std::string(ZENTIX_TEST_DATA) + "/dangling_references.znt"));
  std::ostringstream err;
  std::streambuf *saved = std::cerr.rdbuf(err.rdbuf());
  std::unique_ptr<znt_tpen_fichier> chart = parse(path);
  std::cerr.rdbuf(saved);
  ASSERT_TRUE(chart);
  EXPECT_EQ(err.str(), "WARNING: " + path +
                           ": 6 reference(s) to missing stars, runs or actions ignored\n");

  const znt_tpen_etat *states = chart->ma_table_etats();
  EXPECT_EQ(states[0].mon_ident_run(), -1);
  EXPECT_EQ(states[0].mes_actions(), (list_int{0}));
  EXPECT_EQ(states[1].mes_actions(), (list_int{0}));
  const znt_tpen_transition *transitions = chart->ma_table_transitions();
  EXPECT_EQ(transitions[1].mon_ident_etat_amont(), 0);
  EXPECT_EQ(transitions[1].mon_ident_etat_aval(), -1);
  EXPECT_EQ(transitions[1].mes_actions(), (list_int{0}));
  EXPECT_EQ(transitions[2].mon_ident_etat_amont(), -1);
}

TEST(DanglingReferences, ChartExportsAndSavesAfterLoading) {
  TempDir dir;
  const std::string path = dir.file("broken.znt");
  test_support::write_file(
      path, test_support::read_file(std::string(ZENTIX_TEST_DATA) + "/dangling_references.znt"));
  std::unique_ptr<znt_tpen_fichier> chart = parse(path);
  ASSERT_TRUE(chart);
  EXPECT_TRUE(chart->put_xfig(dir.file("b.fig"), "broken"));
  EXPECT_TRUE(chart->put_inkscape(dir.file("b.svg"), "broken"));
  EXPECT_TRUE(chart->put_ov(dir.file("b.ov"), "broken"));
  chart->put_znt(dir.file("b.znt"), "broken");
  EXPECT_TRUE(parse(dir.file("b.znt")));
  String report;
  chart->test_determinisme(report);
  chart->test_external_progs_io(report);
}

}  // namespace
