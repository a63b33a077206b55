// Batch generation run as a user would: the built binary, without a display,
// on copies of the example charts.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::run_command;
using test_support::RunResult;
using test_support::TempDir;

#ifdef ZENTIX_BIN

// Charts expected among the copied examples; each test loops over them with the .znt extension
// added or left off.
const char *const examples[] = {"alarm", "counter", "pulse", "toggle", "two_lights"};

class BatchGeneration : public testing::Test, protected test_support::ExamplesCopy {
 protected:
  // Stops every test when the example charts could not be copied, so no loop below runs on an
  // empty folder.
  void SetUp() override { ASSERT_TRUE(copied()); }
};

// The "generation of " lines of a run's output, in order.
std::vector<std::string> generation_lines(const std::string &out) {
  std::vector<std::string> lines;
  for (const std::string &line : test_support::split_lines(out))
    if (line.rfind("generation of ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST_F(BatchGeneration, WritesXfigThenOrvaneWhateverTheOptionOrder) {
  // The third order repeats -ov to show that a repeated option still writes and announces the file
  // once.
  for (const char *arguments : {"-xfig -ov", "-ov -xfig", "-ov -xfig -ov"}) {
    for (const std::string name : examples) {
      // Removes last pass's files, so the file_exists checks below see only this run's output.
      // Removing a file that is absent is harmless.
      std::remove(dir.file(name + ".fig").c_str());
      std::remove(dir.file(name + ".ov").c_str());
      const RunResult r = zentix(name + ".znt " + arguments);
      EXPECT_EQ(r.status, 0) << name << ' ' << arguments << '\n' << r.err;
      EXPECT_EQ(generation_lines(r.out),
                (std::vector<std::string>{"generation of " + name + ".fig",
                                          "generation of " + name + ".ov"}))
          << name << ' ' << arguments;
      EXPECT_TRUE(file_exists(dir.file(name + ".fig"))) << name;
      EXPECT_TRUE(file_exists(dir.file(name + ".ov"))) << name;
    }
  }
}

// The binary's files must equal, byte for byte, what parsing the same chart in this process and
// calling put_xfig and put_ov with its module name produces.
TEST_F(BatchGeneration, FilesEqualTheExportsOfTheLoadedChart) {
  for (const std::string name : examples) {
    // A chart name without extension loads name.znt all the same.
    const RunResult r = zentix(name + " -xfig -ov");
    ASSERT_EQ(r.status, 0) << name << '\n' << r.err;

    // parse returns null when the chart does not load, which the next assertion catches.
    const std::unique_ptr<znt_tpen_fichier> chart = parse(dir.file(name + ".znt"));
    ASSERT_TRUE(chart) << name;
    ASSERT_TRUE(chart->put_xfig(dir.file("expected.fig"), chart->mon_nom_module()));
    ASSERT_TRUE(chart->put_ov(dir.file("expected.ov"), chart->mon_nom_module()));
    EXPECT_EQ(read_file(dir.file(name + ".fig")), read_file(dir.file("expected.fig"))) << name;
    EXPECT_EQ(read_file(dir.file(name + ".ov")), read_file(dir.file("expected.ov"))) << name;
    // The Orvane file must contain a module header line built from the chart's module name.
    EXPECT_NE(read_file(dir.file(name + ".ov")).find("module " + chart->mon_nom_module() + " : \n"),
              std::string::npos)
        << name;

    // fig2dev must convert the Xfig file with exit 0 and nothing on stderr, so warnings count as
    // failures too.
    const RunResult fig = run_command("fig2dev -L png '" + name + ".fig' out.png", dir.path());
    EXPECT_EQ(fig.status, 0) << name << '\n' << fig.err;
    EXPECT_EQ(fig.err, "") << name;
  }
}

TEST_F(BatchGeneration, SvgOfEveryExampleIsWellFormedAndRenders) {
  for (const std::string name : examples) {
    const RunResult r = zentix(name + ".znt -svg");
    EXPECT_EQ(r.status, 0) << name << '\n' << r.err;
    EXPECT_EQ(generation_lines(r.out), std::vector<std::string>{"generation of " + name + ".svg"});
    // The SVG must both parse as XML and render to PNG with rsvg-convert.
    const RunResult lint = run_command("xmllint --noout '" + name + ".svg'", dir.path());
    EXPECT_EQ(lint.status, 0) << name << '\n' << lint.err;
    const RunResult render = run_command("rsvg-convert '" + name + ".svg' -o out.png", dir.path());
    EXPECT_EQ(render.status, 0) << name << '\n' << render.err;
  }
}

TEST_F(BatchGeneration, UnwritableExportIsReportedAndNotAnnounced) {
  // A folder in the way of toggle.fig: the Xfig file cannot be written, the
  // Orvane file still is.
  ASSERT_EQ(run_command("mkdir toggle.fig", dir.path()).status, 0);
  const RunResult r = zentix("toggle.znt -xfig -ov");
  EXPECT_EQ(r.status, 4);
  // The message ends with the system's error text for writing over a folder. The Orvane file after
  // it is still written, and only it is announced.
  EXPECT_EQ(r.err, "ERROR: cannot write toggle.fig: Is a directory\n");
  EXPECT_EQ(generation_lines(r.out), std::vector<std::string>{"generation of toggle.ov"});
  EXPECT_TRUE(file_exists(dir.file("toggle.ov")));
}

TEST_F(BatchGeneration, OnlyTheRequestedExportIsWritten) {
  const RunResult r = zentix("pulse.znt -ov");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(generation_lines(r.out), std::vector<std::string>{"generation of pulse.ov"});
  EXPECT_TRUE(file_exists(dir.file("pulse.ov")));
  EXPECT_FALSE(file_exists(dir.file("pulse.fig")));
}

// Builds a chart in code with one star S and a self transition on a, but no transition from -1, so
// there is no initial transition.
TEST_F(BatchGeneration, MissingInitialTransitionIsWarnedOnStandardErrorWithoutWindow) {
  znt_tpen_fichier chart("loop", 2, {}, {znt_declaration_variables("pure", "a")}, {}, {}, {}, {},
                         {}, {}, {}, {}, {});
  chart.parse_etats({znt_tpen_etat(1, "S", 2, 2, znt_run_instance(-1, ""))});
  chart.parse_transitions({znt_tpen_transition(0, 0, 0, {3, 3, 3, 1}, 3.2, 2, 0, "a", {})});
  // put_znt writes the chart with the "loop" name, so the binary reads it back like any saved
  // chart.
  chart.put_znt(dir.file("loop.znt"), "loop");

  const RunResult r = zentix("loop.znt -ov");
  EXPECT_EQ(r.status, 0);
  // With DISPLAY removed, the warning goes to stderr instead of a window, the status stays 0 and
  // the Orvane file is still written.
  EXPECT_EQ(r.err,
            "WARNING: No initial transition found!\n\nov code generation will be incomplete ...\n");
  EXPECT_EQ(generation_lines(r.out), std::vector<std::string>{"generation of loop.ov"});
  const std::string ov = read_file(dir.file("loop.ov"));
  // Compares everything from the transition section to the end of the file, so that section must
  // come last. The 3.2 and 2 passed to the transition come out as its geometry.
  EXPECT_EQ(ov.substr(ov.find("transition:")),
            "transition:\nS  [a]  weak-> S geometry: <3.2,2>; \nend\n\n");
}

TEST_F(BatchGeneration, UnknownOptionStopsBeforeLoading) {
  const RunResult r = zentix("toggle.znt -xfig -x");
  EXPECT_EQ(r.status, 1);
  // The message is printed in French. Status 1, empty stdout, and no Xfig or log file show that
  // nothing was loaded.
  EXPECT_EQ(r.err, "`-x' option inconnue: tapez zentix -h pour en connaitre la liste\n\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(file_exists(dir.file("toggle.fig")));
  EXPECT_FALSE(file_exists(dir.file("toggle.znt.log")));
}

// Charts that cannot be read exit 2 after "FILE NOT FOUND !"; charts that do
// not load because of their content exit 3. Nothing is generated either way.
TEST_F(BatchGeneration, ChartsThatDoNotLoadExitWithTheirStatus) {
  // Builds three failing inputs: a folder named folder.znt, an unreadable copy locked.znt with
  // mode 000, and broken.znt whose second line "extra" does not parse.
  ASSERT_EQ(run_command("mkdir folder.znt && cp toggle.znt locked.znt && chmod 000 locked.znt &&"
                        " printf 'Name: x\\nextra\\n' > broken.znt",
                        dir.path())
                .status,
            0);
  struct Case {
    const char *chart;
    int status;
  };
  // Status 2 when the file cannot be opened, 3 when its content does not load.
  std::vector<Case> cases = {{"absent", 2}, {"folder", 2}, {"broken", 3}};
  // Root reads any file whatever its mode: the unreadable case needs a user.
  if (geteuid() != 0) cases.push_back({"locked", 2});
  for (const Case &c : cases) {
    const RunResult r = zentix(std::string(c.chart) + " -xfig -ov");
    EXPECT_EQ(r.status, c.status) << c.chart << '\n' << r.err;
    if (c.status == 2) {
      // Only the unreadable charts print the not-found message; the broken chart is reported with
      // status 3 alone.
      EXPECT_NE(r.err.find("FILE NOT FOUND !\n"), std::string::npos) << c.chart;
    }
    // Whatever the failure, no generation line and neither export file.
    EXPECT_EQ(generation_lines(r.out), std::vector<std::string>{}) << c.chart;
    EXPECT_FALSE(file_exists(dir.file(std::string(c.chart) + ".fig"))) << c.chart;
    EXPECT_FALSE(file_exists(dir.file(std::string(c.chart) + ".ov"))) << c.chart;
  }
}

#else

TEST(BatchGeneration, NeedsTheBuiltBinary) {
  // Shown as skipped when the build has no binary to run.
  GTEST_SKIP() << "the zentix binary is built only with the editor (ZENTIX_EDITOR=ON)";
}

#endif

}  // namespace
