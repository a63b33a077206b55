// Run interface check: each run's declared inputs and outputs against its
// chart file, with run files copied into a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::TempDir;
using vars = std::list<znt_declaration_variables>;

// runio_timer.znt: inputs start: pure, delay: integer; outputs elapsed: pure,
// remaining: integer. runio_blinker.znt (interface only): no inputs, output
// light: pure.
const vars timer_inputs{{"pure", "start"}, {"integer", "delay"}};
const vars timer_outputs{{"pure", "elapsed"}, {"integer", "remaining"}};

// One row of the chart's run table: a file name without extension (the check adds ".znt" after the
// folder, as the expected reports show), a module name, and the inputs and outputs the chart
// declares for it.
struct RunEntry {
  const char *file;
  const char *module;
  vars inputs, outputs;
};

struct Case {
  const char *name;
  std::vector<RunEntry> runs;
  // Every case expects 1 with an empty report and 0 with a non-empty one.
  int result;
  const char *report;  // "@" stands for the folder of the run files
};

// Lets gtest print a failing parameter by its case name.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// Turns the report template into the expected text: each '@' becomes folder, so "\"@/x.znt\"" with
// folder "/tmp/a" gives "\"/tmp/a/x.znt\"". Only the template is scanned, so an '@' inside folder
// is left alone.
String replace_folder(const String &text, const String &folder) {
  String out;
  for (char ch : text) out += ch == '@' ? folder : String(1, ch);
  return out;
}

class RunInterfaceTest : public testing::TestWithParam<Case> {
 protected:
  // Copies both data files into this test's own temporary folder, so a test that rewrites one
  // leaves the shared test data untouched.
  void SetUp() override {
    for (const char *name : {"runio_timer.znt", "runio_blinker.znt"})
      test_support::write_file(dir.file(name),
                               test_support::read_file(String(ZENTIX_TEST_DATA) + "/" + name));
  }
  // Each RunEntry becomes one run declaration in folder, with the middle variable list left empty.
  // The run order matches the vector's order, and the report follows that order.
  znt_tpen_fichier chart(int kind, const std::vector<RunEntry> &runs, const String &folder) {
    std::list<znt_declaration_progs> progs;
    for (const RunEntry &r : runs)
      progs.emplace_back(folder, r.file, r.module, r.inputs, vars{}, r.outputs);
    return znt_tpen_fichier("main", kind, {"pure"}, {}, {}, {}, {}, {}, progs, {}, {}, {}, {});
  }
  // The check's report; the run charts' loads print nothing on standard
  // output.
  String check(const znt_tpen_fichier &doc, int &result, const String &chart_folder = "") {
    // The seed text shows whether the check overwrites the report: an expected "" can only pass if
    // the check clears it.
    String report = "left over";
    testing::internal::CaptureStdout();
    // Standard error is captured only to silence it and is then discarded. Standard output must
    // stay empty.
    testing::internal::CaptureStderr();
    result = doc.test_external_progs_io(report, chart_folder);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return report;
  }
  TempDir dir;
};

TEST_P(RunInterfaceTest, Report) {
  const Case &c = GetParam();
  int result = -1;
  const String report = check(chart(3, c.runs, dir.path()), result);
  EXPECT_EQ(report, replace_folder(c.report, dir.path()));
  EXPECT_EQ(result, c.result);
}

// Case two lists the inputs in the opposite order and still passes. In case three a type mismatch
// yields two entries: the declared one ("not defined as such") and then the file's ("defined
// only", whose quoted path ends with ':').
const Case cases[] = {
    {"no runs", {}, 1, ""},
    {"matching run, lists in any order",
     {{"runio_timer", "TIMER", {{"integer", "delay"}, {"pure", "start"}}, timer_outputs}},
     1,
     ""},
    {"a type differs: the declared entry, then the file's",
     {{"runio_timer", "TIMER", {{"pure", "start"}, {"pure", "delay"}}, timer_outputs}},
     0,
     "Input: \"delay\" with type \"pure\"\n is not defined as such in file:\n"
     "\"@/runio_timer.znt\"\n\n"
     "Input: \"delay\" with type \"integer\"\n is defined only in file:\n"
     "\"@/runio_timer.znt\":\n\n"
     "You have to probably update the IO/Run section ..."},
    {"the file declares no inputs",
     {{"runio_blinker", "BLINKER", {{"pure", "x"}, {"integer", "y"}}, {{"pure", "light"}}}},
     0,
     "Input: \"x\" with type \"pure\"\n is not defined in file:\n\"@/runio_blinker.znt\"\n\n"
     "Input: \"y\" with type \"integer\"\n is not defined in file:\n\"@/runio_blinker.znt\"\n\n"
     "You have to probably update the IO/Run section ..."},
    {"an output the file lacks, and one only the file has",
     {{"runio_timer", "TIMER", timer_inputs, {{"pure", "alarm"}, {"pure", "elapsed"}}}},
     0,
     "Output: \"alarm\" with type \"pure\"\n is not defined as such in file:\n"
     "\"@/runio_timer.znt\"\n\n"
     "Output: \"remaining\" with type \"integer\"\n is defined only in file:\n"
     "\"@/runio_timer.znt\":\n\n"
     "You have to probably update the IO/Run section ..."},
    {"a missing file",
     {{"runio_nowhere", "GHOST", timer_inputs, {}}},
     0,
     "used file \"@/runio_nowhere.znt\"\nto define \"GHOST\" run\nnot found or unreadable...\n\n"
     "You have to probably update the IO/Run section ..."},
    {"runs in table order, inputs before outputs",
     {{"runio_nowhere", "GHOST", {}, {}},
      {"runio_blinker", "BLINKER", {}, {}},
      {"runio_timer", "TIMER", {{"pure", "start"}}, {}}},
     0,
     "used file \"@/runio_nowhere.znt\"\nto define \"GHOST\" run\nnot found or unreadable...\n\n"
     "Output: \"light\" with type \"pure\"\n is defined only in file:\n"
     "\"@/runio_blinker.znt\":\n\n"
     "Input: \"delay\" with type \"integer\"\n is defined only in file:\n"
     "\"@/runio_timer.znt\":\n\n"
     "Output: \"elapsed\" with type \"pure\"\n is defined only in file:\n"
     "\"@/runio_timer.znt\":\n\n"
     "Output: \"remaining\" with type \"integer\"\n is defined only in file:\n"
     "\"@/runio_timer.znt\":\n\n"
     "You have to probably update the IO/Run section ..."},
};
INSTANTIATE_TEST_SUITE_P(Runs, RunInterfaceTest, testing::ValuesIn(cases));

using RunInterfaceCheck = RunInterfaceTest;

// With model -1 the report holds only the model message, with no run lines, even though the timer
// run matches its file exactly.
TEST_F(RunInterfaceCheck, UndefinedModel) {
  int result = -1;
  EXPECT_EQ(
      check(chart(-1, {{"runio_timer", "TIMER", timer_inputs, timer_outputs}}, dir.path()), result),
      "Automaton Model undefined ...");
  EXPECT_EQ(result, 0);
}

TEST_F(RunInterfaceCheck, ARelativeFolderIsReadFromTheWorkingDirectory) {
  // getcwd returns null when the path does not fit in 4096 bytes, so the ASSERT stops the test
  // before any chdir.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  int result = -1;
  // Model 0 still checks the runs, unlike -1. The relative folder "." resolves against the working
  // directory and is quoted unchanged in the report.
  const String report = check(chart(0, {{"runio_timer", "TIMER", timer_inputs, {}}}, "."), result);
  // The directory is restored before the EXPECTs, so a failed expectation does not leave later
  // tests in the temporary folder.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(report,
            "Output: \"elapsed\" with type \"pure\"\n is defined only in file:\n"
            "\"./runio_timer.znt\":\n\n"
            "Output: \"remaining\" with type \"integer\"\n is defined only in file:\n"
            "\"./runio_timer.znt\":\n\n"
            "You have to probably update the IO/Run section ...");
  EXPECT_EQ(result, 0);
}

// Runs the check from a working directory other than the chart's folder.
class RunPathTest : public RunInterfaceTest {
 protected:
  // Builds charts/sub and elsewhere under dir, then moves into elsewhere. A relative run folder
  // "sub" can then point to two different places: charts/sub beside the chart, or elsewhere/sub
  // from the working directory.
  void SetUp() override {
    RunInterfaceTest::SetUp();
    ASSERT_EQ(mkdir(dir.file("charts").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("charts/sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0700), 0);
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.file("elsewhere").c_str()), 0);
  }
  // Restores the working directory that SetUp saved in previous.
  void TearDown() override { ASSERT_EQ(chdir(previous), 0); }
  void copy_blinker(const String &to) {
    test_support::write_file(dir.file(to), test_support::read_file(dir.file("runio_blinker.znt")));
  }
  char previous[4096];
};

// The decoy in elsewhere/sub holds the timer's content. A report naming only "light", with the
// charts path, proves the copy beside the chart was the one read.
TEST_F(RunPathTest, ARelativeRunPathIsFirstReadBesideTheChart) {
  copy_blinker("charts/sub/runio_blinker.znt");
  // A different file of the same name in the working directory loses.
  ASSERT_EQ(mkdir(dir.file("elsewhere/sub").c_str(), 0700), 0);
  test_support::write_file(dir.file("elsewhere/sub/runio_blinker.znt"),
                           test_support::read_file(dir.file("runio_timer.znt")));
  int result = -1;
  const znt_tpen_fichier doc = chart(3, {{"runio_blinker", "BLINKER", {}, {}}}, "sub");
  EXPECT_EQ(check(doc, result, dir.file("charts")),
            "Output: \"light\" with type \"pure\"\n is defined only in file:\n\"" +
                dir.file("charts") +
                "/sub/runio_blinker.znt\":\n\nYou have to probably update the IO/Run section ...");
  EXPECT_EQ(result, 0);
}

// Nothing exists under charts/sub, so the check falls back to elsewhere/sub, where the declared
// output "light" matches: empty report, result 1.
TEST_F(RunPathTest, ThenInTheWorkingDirectory) {
  ASSERT_EQ(mkdir(dir.file("elsewhere/sub").c_str(), 0700), 0);
  copy_blinker("elsewhere/sub/runio_blinker.znt");
  int result = -1;
  const znt_tpen_fichier doc =
      chart(3, {{"runio_blinker", "BLINKER", {}, {{"pure", "light"}}}}, "sub");
  EXPECT_EQ(check(doc, result, dir.file("charts")), "");
  EXPECT_EQ(result, 1);
}

TEST_F(RunPathTest, AMissingRunNamesEveryPathTried) {
  int result = -1;
  const znt_tpen_fichier doc = chart(3, {{"runio_blinker", "BLINKER", {}, {}}}, "sub");
  // When neither file exists, the message names the path beside the chart in full and then the
  // relative path as given.
  EXPECT_EQ(check(doc, result, dir.file("charts")),
            "used file \"" + dir.file("charts") +
                "/sub/runio_blinker.znt\"\nor \"sub/runio_blinker.znt\"\nto define \"BLINKER\" "
                "run\nnot found or unreadable...\n\nYou have to probably update the IO/Run section ...");
  EXPECT_EQ(result, 0);
}

TEST_F(RunInterfaceCheck, EveryCheckReadsTheRunFileAfresh) {
  const znt_tpen_fichier doc =
      chart(3, {{"runio_blinker", "BLINKER", {}, {{"pure", "light"}}}}, dir.path());
  int result = -1;
  EXPECT_EQ(check(doc, result), "");
  EXPECT_EQ(result, 1);

  String text = test_support::read_file(dir.file("runio_blinker.znt"));
  // 11 is the length of "light: pure". The second check reports the new type, so the first load is
  // not reused.
  text.replace(text.find("light: pure"), 11, "light: integer");
  test_support::write_file(dir.file("runio_blinker.znt"), text);
  EXPECT_EQ(check(doc, result),
            "Output: \"light\" with type \"pure\"\n is not defined as such in file:\n\"" +
                dir.path() +
                "/runio_blinker.znt\"\n\n"
                "Output: \"light\" with type \"integer\"\n is defined only in file:\n\"" +
                dir.path() +
                "/runio_blinker.znt\":\n\nYou have to probably update the IO/Run section ...");
  EXPECT_EQ(result, 0);
}

}  // namespace
