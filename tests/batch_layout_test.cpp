// Batch layout run as a user would: the built binary lays a chart out and
// writes it back to its own file, verified, before the exports; the same
// file every time; the old file intact when it cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::run_command;
using test_support::RunResult;

#ifdef ZENTIX_BIN

// Same examples as the generation tests plus abro; each must change on its first layout.
const char *const examples[] = {"abro", "alarm", "counter", "pulse", "toggle", "two_lights"};

class BatchLayout : public testing::Test, protected test_support::ExamplesCopy {
 protected:
  void SetUp() override { ASSERT_TRUE(copied()); }
};

// Three stars piled up on one point, joined in a ring, and a start.
void write_piled_chart(const std::string &path) {
  // All three stars sit at the same point 3,3, with an initial transition into A and a ring A to B
  // to C to A on a. Every star overlaps the others, so a layout must move at least two.
  znt_tpen_fichier chart("piled", 3, {"pure"}, {znt_declaration_variables("pure", "a")}, {}, {},
                         {}, {}, {}, {}, {}, {}, {});
  chart.parse_etats({znt_tpen_etat(1, "A", 3, 3, znt_run_instance()),
                     znt_tpen_etat(1, "B", 3, 3, znt_run_instance()),
                     znt_tpen_etat(1, "C", 3, 3, znt_run_instance())});
  chart.parse_transitions({znt_tpen_transition(-1, 0, 1, {3, 3}, 3, 3, 0, "", {}),
                           znt_tpen_transition(0, 1, 1, {}, 3, 3, 0, "a", {}),
                           znt_tpen_transition(1, 2, 1, {}, 3, 3, 0, "a", {}),
                           znt_tpen_transition(2, 0, 1, {}, 3, 3, 0, "a", {})});
  // An assertion inside a void helper returns only from the helper; the caller then fails at the
  // parse below.
  ASSERT_TRUE(chart.put_znt(path, "piled"));
}

TEST_F(BatchLayout, LaysTheChartOutInItsOwnFileAndSaysSo) {
  write_piled_chart(dir.file("piled.znt"));
  const RunResult r = zentix("piled.znt -layout");
  EXPECT_EQ(r.status, 0) << r.err;
  // Exactly two lines on stdout, the reading line and the layout line, and nothing on stderr.
  EXPECT_EQ(r.out, "reading piled.znt\nlayout of piled.znt\n");
  EXPECT_EQ(r.err, "");
  // Reads the rewritten file back to check the stars' new positions.
  const std::unique_ptr<znt_tpen_fichier> chart = parse_silently(dir.file("piled.znt"));
  ASSERT_TRUE(chart);
  ASSERT_EQ(chart->nbr_etats(), 3);
  // Checks the three pairs (1,0), (2,0) and (2,1): every two stars must be at least 1 apart.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < i; ++j) {
      const znt_tpen_etat &a = chart->ma_table_etats()[i], &b = chart->ma_table_etats()[j];
      EXPECT_GE(std::hypot(a.ma_posx() - b.ma_posx(), a.ma_posy() - b.ma_posy()), 1)
          << "stars " << j << " and " << i;
    }
}

TEST_F(BatchLayout, TwiceGivesTheSameFileByteForByte) {
  for (const std::string name : examples) {
    const std::string before = read_file(dir.file(name + ".znt"));
    ASSERT_EQ(zentix(name + ".znt -layout").status, 0) << name;
    const std::string once = read_file(dir.file(name + ".znt"));
    // The first layout must change the file, otherwise the second comparison would prove nothing.
    EXPECT_NE(once, before) << name;
    ASSERT_EQ(zentix(name + ".znt -layout").status, 0) << name;
    // The second layout of an already laid-out chart rewrites it byte for byte the same.
    EXPECT_EQ(read_file(dir.file(name + ".znt")), once) << name;
  }
}

TEST_F(BatchLayout, ComesBeforeTheExportsWhichDrawTheNewLayout) {
  const RunResult r = zentix("alarm.znt -svg -xfig -layout");
  EXPECT_EQ(r.status, 0) << r.err;
  // The layout comes first, then the exports in their fixed fig, svg order, though the options
  // list layout last.
  EXPECT_EQ(r.out,
            "reading alarm.znt\nlayout of alarm.znt\ngeneration of alarm.fig\n"
            "generation of alarm.svg\n");
  const std::string svg = read_file(dir.file("alarm.svg")), fig = read_file(dir.file("alarm.fig"));
  // Exports again without layout from the file the layout wrote. Identical output shows the first
  // exports already drew the new positions.
  ASSERT_EQ(zentix("alarm.znt -svg -xfig").status, 0);
  EXPECT_EQ(read_file(dir.file("alarm.svg")), svg);
  EXPECT_EQ(read_file(dir.file("alarm.fig")), fig);
}

TEST_F(BatchLayout, AChartThatCannotBeWrittenKeepsItsFileAndGivesStatus4) {
  ASSERT_EQ(run_command("mkdir ro && cp toggle.znt ro/", dir.path()).status, 0);
  const std::string before = read_file(dir.file("ro/toggle.znt"));
  // Declared outside the block, so the result survives the block that makes the folder read-only.
  RunResult r;
  {
    // The folder stays read-only only inside this block, so the checks below can read it.
    const test_support::ReadOnlyFolder read_only(dir.file("ro"));
    // Skips when a read-only folder cannot be made here, since the write would then succeed.
    if (!read_only.made()) GTEST_SKIP() << "no read-only place can be made here";
    r = zentix("ro/toggle.znt -layout");
  }
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "reading ro/toggle.znt\n");
  // Prefix test: the message starts with the chart's path, and the system's reason after it is not
  // compared.
  EXPECT_EQ(r.err.rfind("ERROR: cannot write ro/toggle.znt: ", 0), 0u) << r.err;
  // A failed write leaves the old file content untouched.
  EXPECT_EQ(read_file(dir.file("ro/toggle.znt")), before);
}

#endif

}  // namespace
