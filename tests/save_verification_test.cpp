// Every save is read back before it replaces anything: a chart the file
// cannot give back is refused, with the elements and fields named, and the
// old file stays; every chart that loads is saved as before.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "chartfile/znt_store.h"
#include "model/znt_norm.h"
#include "test_support.h"
#include "util/safe_write.h"

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The chart with its tables open, as the editor's dialogs have them.
class open_chart : public znt_tpen_fichier {
 public:
  // Copy-constructs from a loaded chart, so each test edits its own copy and the loaded original
  // keeps what was read.
  explicit open_chart(const znt_tpen_fichier &chart) : znt_tpen_fichier(chart) {}
  // Each accessor returns the base class's table by reference, so an edit here changes the chart
  // directly without going through the model's own add and remove operations.
  std::vector<String> &types() { return types_; }
  std::vector<znt_declaration_variables> &inputs() { return inputs_; }
  std::vector<znt_declaration_variables> &outputs() { return outputs_; }
  std::vector<znt_declaration_progs> &runs() { return runs_; }
  std::vector<znt_declaration_functions> &functions() { return functions_; }
  std::vector<znt_declaration_constants> &constants() { return constants_; }
  std::vector<znt_declaration_pres> &pres() { return pres_; }
  std::vector<String> &actions() { return actions_; }
  std::vector<znt_tpen_etat> &states() { return states_; }
  std::vector<znt_tpen_transition> &transitions() { return transitions_; }
};

// Returns null when the file does not load; callers either assert on that or, when scanning
// folders, skip the file.
std::unique_ptr<znt_tpen_fichier> load_quietly(const std::string &path) {
  return parse_silently(path);
}

// ZENTIX_EXAMPLES is a string macro naming the examples folder, so example("counter.znt") yields
// that folder followed by "/counter.znt".
std::string example(const std::string &name) { return std::string(ZENTIX_EXAMPLES) + "/" + name; }

// Collects every entry whose name ends in ".znt"; a folder that cannot be opened gives an empty
// list rather than an error.
std::vector<std::string> charts_in(const std::string &folder) {
  std::vector<std::string> paths;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      // The length check needs at least one character before the suffix: "a.znt" (5 characters) is
      // kept, while an entry named just ".znt" (4) is not.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".znt") == 0)
        paths.push_back(folder + "/" + name);
    }
    closedir(d);
  }
  // readdir returns entries in no fixed order, so sorting keeps the sequence of traced paths the
  // same from run to run.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Writes through the stream overload of put_znt and ignores its result; the text is used as the
// writer's exact layout, which a saved file must match byte for byte.
std::string stream_text(const znt_tpen_fichier &chart, const std::string &module) {
  std::ostringstream os;
  chart.put_znt(os, module);
  return os.str();
}

// The counter example with one edit a user could make.
struct RefusedCase {
  // Used as the generated test name, so it must be a valid identifier.
  const char *name;
  // Applied to a fresh copy of the counter example before the save is attempted.
  std::function<void(open_chart &)> edit;
  std::string module;                   // the name the chart is saved under
  // The first line is always the header; then come lines from the checks made before writing, then
  // lines from reading the written text back.
  std::vector<std::string> message;     // the refusal, line by line
};

// Only the file and module names vary; the path is always "../lib", and the inputs default to
// empty, as the two list arguments after them always are.
znt_declaration_progs run(const String &file, const String &module,
                          std::list<znt_declaration_variables> inputs = {}) {
  return znt_declaration_progs("../lib", file, module, inputs, {}, {});
}

// The first line of every refusal produced by a failed check.
const char *const header = "the chart file cannot store this chart as it is:";
const char *const not_a_name =
    "is not a valid name: use letters, digits and _ only, with at least one letter or _";

std::vector<RefusedCase> refused_cases() {
  // Used where the module name passed to the save is the only fault.
  auto none = [](open_chart &) {};
  return {
      {"module_with_a_blank", none, "my chart",
       {header, "chart: module name: 'my chart' " + std::string(not_a_name),
        "the written file does not load again: line 1: syntax error, unexpected WORD_TOKEN, "
        "expecting DEUX_POINTS_TOKEN"}},
      {"module_with_a_hyphen", none, "traffic-light",
       {header, "chart: module name: 'traffic-light' " + std::string(not_a_name),
        "the written file does not load again: line 1: syntax error, unexpected WORD_TOKEN, "
        "expecting DEUX_POINTS_TOKEN"}},
      {"module_of_digits", none, "2024",
       {header, "chart: module name: '2024' " + std::string(not_a_name),
        "the written file does not load again: line 1: syntax error, unexpected NUMBER_TOKEN, "
        "expecting WORD_TOKEN"}},
      {"module_with_an_accent", none, "\xc3\xa9t\xc3\xa9",
       {header, "chart: module name: '\xc3\xa9t\xc3\xa9' " + std::string(not_a_name),
        "chart: module name \"\xc3\xa9t\xc3\xa9\" reads back as \"t\""}},
      {"input_named_like_a_keyword",
       [](open_chart &c) { c.inputs()[0] = znt_declaration_variables("boolean", "Run"); },
       "counter",
       {header,
        "input 0 \"Run\": name: 'Run' is a keyword of the chart file: choose another name",
        "the written file does not load again: line 9: syntax error, unexpected RUN_TOKEN, "
        "expecting POINT_VIRGULE_TOKEN or VIRGULE_TOKEN"}},
      {"run_file_named_like_a_keyword",
       [](open_chart &c) { c.runs()[0] = run("Type", "TIMER"); }, "counter",
       {header,
        "run 0 \"TIMER\": file name: 'Type' is a keyword of the chart file: choose another "
        "name",
        "the written file does not load again: line 28: syntax error, unexpected TYPE_TOKEN, "
        "expecting WORD_TOKEN"}},
      {"pre_without_signal",
       [](open_chart &c) { c.pres().push_back(znt_declaration_pres("p", "")); }, "counter",
       {header, "pre 0 \"p\": signal: '' " + std::string(not_a_name),
        "the written file does not load again: line 47: syntax error, unexpected UNDEF_TOKEN, "
        "expecting WORD_TOKEN"}},
      {"run_file_not_a_word_with_inputs",
       [](open_chart &c) { c.runs()[0] = run("my-timer", "TIMER", {{"boolean", "start"}}); },
       "counter",
       {header,
        "run 0 \"TIMER\": file name \"my-timer\" is not a word: the chart file keeps a run's "
        "inputs and outputs only when its file name is a word",
        "run 0 \"TIMER\" inputs: 1 written, 0 read back"}},
      {"double_quote_in_a_condition",
       [](open_chart &c) { c.transitions()[1].modif_receptivite("x = \"on\""); }, "counter",
       {header,
        "transition 1 (from 0 to 1): condition \"x = \"on\"\" contains a double quote, which "
        "the chart file cannot store",
        "transition 1 (from 0 to 1): condition \"x = \"on\"\" reads back as \"x = 'on'\""}},
      {"star_of_unknown_type", [](open_chart &c) { c.states()[0].change_type(3); }, "counter",
       {header,
        "star 0 \"idle\": type 3 cannot be stored: a star is normal (1) or final (2)",
        "the written file does not load again: line 55: syntax error, unexpected WORD_TOKEN, "
        "expecting POINT_VIRGULE_TOKEN or VIRGULE_TOKEN"}},
      {"comma_in_a_type_name", [](open_chart &c) { c.types()[0] = "a,b"; }, "counter",
       {header, "type 0 \"a,b\": name: 'a,b' " + std::string(not_a_name),
        "types: 2 written, 3 read back", "type 0 \"a,b\": name \"a,b\" reads back as \"a\"",
        "type 1 \"integer\": name \"integer\" reads back as \"b\""}},
  };
}

class SaveRefused : public testing::TestWithParam<RefusedCase> {};

// Each case fails the save, leaves the pre-filled target byte for byte unchanged, and leaves no
// ".log" file beside it.
TEST_P(SaveRefused, KeepsTheOldFileAndNamesWhatCannotBeStored) {
  const RefusedCase &c = GetParam();
  TempDir dir;
  const std::unique_ptr<znt_tpen_fichier> counter = load_quietly(example("counter.znt"));
  ASSERT_TRUE(counter);
  open_chart chart(*counter);
  c.edit(chart);
  const std::string target = dir.file("counter.znt");
  // Filled beforehand so the test can prove that a refused save does not touch an existing file.
  write_file(target, "the old chart\n");
  EXPECT_FALSE(chart.put_znt(target, c.module));
  EXPECT_EQ(test_support::split_lines(last_write_error()), c.message);
  EXPECT_EQ(read_file(target), "the old chart\n");
  EXPECT_FALSE(test_support::file_exists(target + ".log"));
}

// The fourth argument gives each instance its case name instead of a number.
INSTANTIATE_TEST_SUITE_P(Cases, SaveRefused, testing::ValuesIn(refused_cases()),
                         [](const testing::TestParamInfo<RefusedCase> &info) {
                           return std::string(info.param.name);
                         });

// Names that are keywords where no colon follows them read back unchanged:
// the save goes through (files that have them keep loading and saving).
TEST(SaveVerification, KeywordsWhereNoColonFollowsAreStored) {
  TempDir dir;
  const std::unique_ptr<znt_tpen_fichier> counter = load_quietly(example("counter.znt"));
  ASSERT_TRUE(counter);
  open_chart chart(*counter);
  chart.types()[0] = "Type";
  chart.inputs()[0] = znt_declaration_variables("Type", "tick");
  // The keywords appear here only where no colon follows them, which the refused cases do not
  // cover: there an input named "Run" fails to load again at a point where a separator is
  // expected.
  chart.functions()[0] = znt_declaration_functions("Run", "To", {"Type"});
  EXPECT_TRUE(chart.put_znt(dir.file("k.znt"), "Run")) << last_write_error();
  const std::unique_ptr<znt_tpen_fichier> back = load_quietly(dir.file("k.znt"));
  ASSERT_TRUE(back);
  // The module name comes back as "Run", a keyword as well.
  EXPECT_EQ(back->mon_nom_module(), "Run");
  EXPECT_EQ(back->ma_table_functions()[0].name(), "To");
}

// A run whose file name is not a word and that has no interface is written
// in the oldest run form, which gives it back whole.
TEST(SaveVerification, RunInTheOldestFormWithoutInterfaceIsStored) {
  TempDir dir;
  const std::unique_ptr<znt_tpen_fichier> counter = load_quietly(example("counter.znt"));
  ASSERT_TRUE(counter);
  open_chart chart(*counter);
  // The same file name "my-timer" is refused in the case with an input. With no interface the run
  // reads back whole, including its path.
  chart.runs()[0] = run("my-timer", "TIMER");
  ASSERT_TRUE(chart.put_znt(dir.file("old.znt"), "counter")) << last_write_error();
  const std::unique_ptr<znt_tpen_fichier> back = load_quietly(dir.file("old.znt"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ma_table_progs_externes()[0].nom_fichier(), "my-timer");
  EXPECT_EQ(back->ma_table_progs_externes()[0].chemin(), "../lib");
}

// Every example and fixture that loads is saved exactly as the writer lays
// it out, and compares equal with what it reads back.
TEST(SaveVerification, EveryChartThatLoadsIsSavedAsBefore) {
  // Fixtures are added to the examples, and both are scanned in sorted order.
  std::vector<std::string> paths = charts_in(ZENTIX_EXAMPLES);
  const std::vector<std::string> fixtures = charts_in(ZENTIX_TEST_DATA);
  paths.insert(paths.end(), fixtures.begin(), fixtures.end());
  int saved = 0;
  for (const std::string &path : paths) {
    SCOPED_TRACE(path);
    const std::unique_ptr<znt_tpen_fichier> chart = load_quietly(path);
    // Files that do not load, or whose model kind is negative, are skipped rather than failed.
    if (!chart || chart->mon_modele() < 0) continue;
    TempDir dir;
    const std::string module = chart->mon_nom_module();
    // Each chart is saved under the module name it was read with, so a chart that loads is never
    // refused.
    ASSERT_TRUE(chart->put_znt(dir.file("saved.znt"), module)) << last_write_error();
    // The saved file is exactly the stream writer's text, so verifying the save does not change
    // what is written.
    EXPECT_EQ(read_file(dir.file("saved.znt")), stream_text(*chart, module));
    const std::unique_ptr<znt_tpen_fichier> back = load_quietly(dir.file("saved.znt"));
    ASSERT_TRUE(back);
    // An empty list means every stored field came back equal.
    EXPECT_EQ(znt_stored_differences(*chart, module, *back), std::vector<String>{});
    ++saved;
  }
  // Requires at least ten charts, so that empty or wrong folders cannot let the loop pass with
  // nothing checked.
  EXPECT_GE(saved, 10);
}

// The comparison names the element and the field, and leaves out what the
// file does not store.
TEST(SaveVerification, DifferencesNameTheElementAndTheField) {
  // The unedited counter is passed as the read-back chart, so each edit must show up as exactly
  // the listed differences, or none.
  const std::unique_ptr<znt_tpen_fichier> counter = load_quietly(example("counter.znt"));
  ASSERT_TRUE(counter);
  const String module = counter->mon_nom_module();
  struct Case {
    std::function<void(open_chart &)> edit;
    std::vector<String> lines;
  };
  const Case cases[] = {
      {[](open_chart &) {}, {}},
      // Not stored: diameters, a renaming without run, a run's sensors, and
      // coordinates beyond six significant digits.
      {[](open_chart &c) {
         c.states()[0].change_mon_diametre(7);
         // A renaming on a star with no run is not compared, so even a backslash in it counts as
         // no difference.
         c.states()[0].change_renomages_param_run("x\\y");
         // An offset of 1e-9 falls below the six significant digits written, so x compares equal.
         c.states()[0].change_ma_posx(c.states()[0].ma_posx() + 1e-9);
       },
       {}},
      {[](open_chart &c) { c.states()[1].change_ma_posy(2.5); },
       {"star 1 \"end\": y \"2.5\" reads back as \"3\""}},
      {[](open_chart &c) { c.transitions()[1].modif_priorite(4); },
       {"transition 1 (from 0 to 1): priority 4 reads back as 1"}},
      {[](open_chart &c) { c.states()[1].add_action(0); },
       {"star 1 \"end\": actions \"1 0\" reads back as \"1\""}},
      {[](open_chart &c) { c.constants()[0].value(4, "ten"); },
       {"constant 0 \"MAX\": Lustre value \"ten\" reads back as \"\""}},
      {[](open_chart &c) { c.outputs().push_back(znt_declaration_variables("boolean", "more")); },
       {"outputs: 2 written, 1 read back"}},
  };
  for (const Case &c : cases) {
    // Every case starts from a fresh copy, so edits never build up from one case to the next.
    open_chart edited(*counter);
    c.edit(edited);
    EXPECT_EQ(znt_stored_differences(edited, module, *counter), c.lines);
  }
}

// Names made of the characters at each end of the ranges a word allows are
// saved and read back.
TEST(SaveVerification, NamesAtEveryCharacterBoundaryAreSaved) {
  const std::unique_ptr<znt_tpen_fichier> counter = load_quietly(example("counter.znt"));
  ASSERT_TRUE(counter);
  open_chart edited(*counter);
  // Clearing the inputs first leaves only the boundary names among them.
  edited.inputs().clear();
  // The names cover both ends of a-z and A-Z, the underscore, and the digits 0 and 9 after a
  // letter, plus one name that mixes all of them.
  for (const char *name : {"a", "z", "A", "Z", "_", "a0", "a9", "_az_AZ09"})
    edited.inputs().push_back(znt_declaration_variables("boolean", name));
  TempDir dir;
  // A module name cannot be only digits, which is why "0" and "9" appear only after a letter.
  for (const char *module : {"a", "z", "A", "Z", "_", "m0", "m9"}) {
    // Each module overwrites the same file, and each save is checked with a fresh load and an
    // empty list of differences.
    EXPECT_TRUE(edited.put_znt(dir.file("chart.znt"), module)) << module << ": "
                                                                << last_write_error();
    const std::unique_ptr<znt_tpen_fichier> read_back = load_quietly(dir.file("chart.znt"));
    ASSERT_TRUE(read_back) << module;
    EXPECT_EQ(znt_stored_differences(edited, module, *read_back), std::vector<String>{}) << module;
  }
}

// Transition kinds are stored for Orvane and SyncCharts charts only: a kind
// that reads back otherwise is a difference there, and no difference where
// the file keeps no kind.
TEST(SaveVerification, TransitionKindsAreComparedWhereTheFileStoresThem) {
  const std::unique_ptr<znt_tpen_fichier> counter = load_quietly(example("counter.znt"));
  ASSERT_TRUE(counter);
  const String module = counter->mon_nom_module();
  // A kind of 0 or 1 gives no difference, while 2 or 3 reports that transition 1 reads back as 1,
  // the counter's own kind for it.
  const struct {
    int kind;
    std::vector<String> lines;
  } cases[] = {
      {0, {}},
      {1, {}},
      {2, {"transition 1 (from 0 to 1): kind 2 reads back as 1"}},
      {3, {"transition 1 (from 0 to 1): kind 2 reads back as 1"}},
  };
  for (const auto &c : cases) {
    open_chart read_back(*counter);
    // The model kind is set before copying, so both charts share it and differ only in the
    // transition edited next.
    read_back.def_modele(c.kind);
    open_chart written(read_back);
    written.transitions()[1].modif_type_trans(2);
    EXPECT_EQ(znt_stored_differences(written, module, read_back), c.lines) << c.kind;
  }
}

TEST(SaveVerification, ChartWithoutModelKindIsNotWritten) {
  TempDir dir;
  // A chart built by the default constructor has no model kind; the save is refused with that one
  // line, and no file is created at all.
  EXPECT_FALSE(znt_tpen_fichier().put_znt(dir.file("none.znt"), "m"));
  EXPECT_EQ(last_write_error(), "the chart has no model kind");
  EXPECT_FALSE(test_support::file_exists(dir.file("none.znt")));
}

}  // namespace
