// Orvane export: data section, module declarations, one automaton or a
// parallel composition with derived interfaces, state and transition texts,
// constants with their language markers, and the warnings.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_paths.h"
#include "export/orvane.h"
#include "model/znt_norm.h"
#include "test_support.h"
#include "util/notify.h"

namespace {

using test_support::read_file;
using test_support::TempDir;
using vars = std::list<znt_declaration_variables>;

// The exact warning text for a chart exported as one automaton with no initial transition (one
// whose source index is -1).
const std::string no_initial =
    "WARNING: No initial transition found!\n\nov code generation will be incomplete ...";
// The text for a chart split into components, one or more of which lacks an initial transition; it
// is raised once, not once per component.
const std::string no_initial_in_component =
    "WARNING: No initial transition found about one of automata at least!\n\nov code "
    "generation will be incomplete ...";

// Records every warning instead of showing it; restores the previous notifier.
class RecordingNotifier : public znt_notifier {
 public:
  // The constructor installs this object and keeps what set_notifier returned, so the destructor
  // can put the earlier notifier back. Nested instances must therefore be destroyed in reverse
  // order of creation.
  RecordingNotifier() : previous_(set_notifier(this)) {}
  ~RecordingNotifier() override { set_notifier(previous_); }
  void warning(const String &text) override { warnings.push_back(text); }
  std::vector<String> warnings;

 private:
  znt_notifier *previous_;
};

// The helper takes the name first, but the declaration's constructor takes the type first. The
// default type "pure" prints as the bare name (see DeclarationTexts).
znt_declaration_variables var(const String &name, const String &type = "pure") {
  return znt_declaration_variables(type, name);
}

// Type 1 is a plain state and type 2 prints "final". A run index of -1 with an empty renaming
// means no run; index 0 picks the first declared run, as StateText shows.
znt_tpen_etat star(const String &name, double x, double y, int type = 1,
                   const znt_run_instance &run = znt_run_instance(-1, ""),
                   const list_int &actions = {}) {
  return znt_tpen_etat(type, name, x, y, run, actions);
}

// Source -1 prints "initial->" and target -1 prints "final->". Kind 0 is weak, 1 strong, 2
// suspension and 3 normalterm. Priority 0 prints nothing, -1 prints "other", and a positive value
// prints after the source. (lx, ly) is where the label goes.
znt_tpen_transition arc(int source, int target, int kind, const String &condition, double lx,
                        double ly, const list_int &actions = {}, int priority = 0) {
  return znt_tpen_transition(source, target, kind, {}, lx, ly, priority, condition, actions);
}

// All tables of a chart; empty unless a test fills them.
struct Tables {
  // Kind 2 is the model kind of the worked example; the sub-module test sets 1. An unchanged
  // Tables exports only "module M : " with an empty automaton.
  String module = "M";
  int kind = 2;
  list_String types;
  vars inputs, outputs, locals;
  std::list<znt_declaration_progs> runs;
  std::list<znt_declaration_functions> functions;
  std::list<znt_declaration_constants> constants;
  std::list<znt_declaration_pres> pres;
  list_String actions;
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
};

// Every test builds its chart through this same sequence, so two exports differ only in their
// tables. The two empty lists are table slots that no test fills.
znt_tpen_fichier build(const Tables &t) {
  znt_tpen_fichier d(t.module, t.kind, t.types, t.inputs, {}, t.outputs, t.locals, {}, t.runs,
                     t.functions, t.constants, t.pres, t.actions);
  d.parse_etats(t.states);
  d.parse_transitions(t.transitions);
  d.update_simple_connexite();
  d.raj_pre_post_transitions();
  return d;
}

// Each call writes the same file name in dir, so a second call in one test overwrites the first. A
// failed put_ov is reported, but whatever file is there is still read.
std::string ov_of(const znt_tpen_fichier &d, const TempDir &dir) {
  const std::string path = dir.file("chart.ov");
  EXPECT_TRUE(d.put_ov(path, d.mon_nom_module()));
  return read_file(path);
}

// The worked example: module M of the Orvane model, two states, three transitions.
Tables worked_example() {
  // N's only value is under marker 0, so it prints as `:= "3"` with no language name. The first
  // transition (source -1, strong) is the initial one. "b > N" is a data expression, so it is
  // exported with the "value:" prefix.
  Tables t;
  t.types = {"integer"};
  t.constants = {znt_declaration_constants("integer", "N", {{0, "3"}})};
  t.inputs = {var("a"), var("b", "integer")};
  t.outputs = {var("o")};
  t.actions = {"o"};
  t.states = {star("S0", 2, 2), star("S1", 5, 2)};
  t.transitions = {arc(-1, 0, 1, "", 1.5, 1), arc(0, 1, 0, "a", 3.5, 1.5, {0}),
                   arc(1, 0, 1, "b > N", 3.5, 2.5)};
  return t;
}

// The module line ends with a space before its line feed; the comparison is byte for byte, so that
// space is part of the format.
const std::string worked_example_declarations =
    "data:\n"
    "Type: integer;\n"
    "Constant:\n"
    "  integer N := \"3\";\n"
    "end data\n"
    "\n"
    "module M : \n"
    "Input:\n"
    "a,\n"
    "b: integer\n"
    ";\n"
    "Output:\n"
    "o\n"
    ";\n";

// State centres always print with a decimal ("2.0"), while label positions print as they were
// given ("1.5,1").
const std::string worked_example_automaton =
    "automaton\n"
    "state: S0 geometry: <2.0,2.0> 1.0; \n"
    "state: S1 geometry: <5.0,2.0> 1.0; \n"
    "\n"
    "transition:\n"
    "initial->  []  strong-> S0 geometry: <1.5,1>; \n"
    "S0  [a] / o weak-> S1 geometry: <3.5,1.5>; \n"
    "S1  [value:b > N]  strong-> S0 geometry: <3.5,2.5>; \n"
    "end\n"
    "\n";

// A ".znt" ending is replaced and ".ov" is kept as it is. A name with no extension, or with any
// other extension, gets ".ov" appended.
TEST(OvExportPath, DropsChartExtensionAndAddsOv) {
  const struct {
    const char *name, *path;
  } cases[] = {{"x.znt", "x.ov"}, {"x.ov", "x.ov"}, {"x", "x.ov"}, {"x.fig", "x.fig.ov"}};
  for (const auto &c : cases) EXPECT_EQ(ov_export_path(c.name), c.path) << c.name;
}

// No warning is expected here, because the initial transition exists.
TEST(OvExport, WorkedExampleIsOneAutomaton) {
  TempDir dir;
  RecordingNotifier notifier;
  EXPECT_EQ(ov_of(build(worked_example()), dir),
            worked_example_declarations + worked_example_automaton);
  EXPECT_TRUE(notifier.warnings.empty());
}

// S2 and S3 are linked only to each other, so they form a second component. The top module becomes
// "run M_run0 || run M_run1", and the data and top declarations stay the same. Each component
// declares only the signals it uses: M_run1 reads a and b and emits nothing, so it has no Output
// part.
TEST(OvExport, UnlinkedStatesGiveParallelCompositionWithDerivedInterfaces) {
  Tables t = worked_example();
  t.states.push_back(star("S2", 2, 5));
  t.states.push_back(star("S3", 5, 5));
  t.transitions.push_back(arc(2, 3, 0, "a and b", 3.5, 4.5));
  TempDir dir;
  RecordingNotifier notifier;
  EXPECT_EQ(ov_of(build(t), dir),
            worked_example_declarations +
                "run M_run0\n"
                "||\n"
                "run M_run1\n"
                "end\n"
                "\n"
                "module M_run0 : \n"
                "Input:\n"
                "a,\n"
                "b: integer;\n"
                "\n"
                "Output:\n"
                "o;\n"
                "\n" +
                worked_example_automaton +
                "module M_run1 : \n"
                "Input:\n"
                "a,\n"
                "b: integer;\n"
                "\n"
                "automaton\n"
                "state: S2 geometry: <2.0,5.0> 1.0; \n"
                "state: S3 geometry: <5.0,5.0> 1.0; \n"
                "\n"
                "transition:\n"
                "S2  [a and b]  weak-> S3 geometry: <3.5,4.5>; \n"
                "end\n"
                "\n");
  // Only the second component lacks an initial transition.
  EXPECT_EQ(notifier.warnings, std::vector<String>{no_initial_in_component});
}

TEST(OvExport, SubModuleInterfaceComesFromConditionsActionsPresAndRuns) {
  Tables t;
  t.module = "K";
  t.kind = 1;
  t.inputs = {var("a"), var("b", "integer"), var("z")};
  t.outputs = {var("o"), var("v", "integer")};
  t.locals = {var("l")};
  t.pres = {znt_declaration_pres("P", "v"), znt_declaration_pres("Q", "w", "C0")};
  t.runs = {znt_declaration_progs("dir", "subfile", "Sub", {var("r_in", "integer")}, {},
                                  {var("r_out")})};
  t.actions = {"o(l)", "o"};
  // Component 0: S0 runs Sub, renaming its output r_out to ext. Component 1:
  // S1 alone, without transitions, so without interface.
  t.states = {star("S0", 1, 1, 1, znt_run_instance(0, "ext\\r_out"), {1}), star("S1", 4, 1)};
  t.transitions = {arc(-1, 0, 1, "a and l", 0.5, 0.5, {0}), arc(0, 0, 0, "a", 2, 1)};
  TempDir dir;
  RecordingNotifier notifier;
  // The interface of K_run0 is derived from use. P and Q come from the pres; P takes the integer
  // type of v, and Q's w is undeclared, so Q gets an empty type. a and l come from conditions, l
  // and o from actions, r_in from the run, and ext replaces r_out through the renaming. b and z
  // are never used and are left out. Names come out in byte order, uppercase first.
  EXPECT_EQ(ov_of(build(t), dir),
            "module K : \n"
            "Input:\n"
            "a,\n"
            "b: integer,\n"
            "z\n"
            ";\n"
            "Output:\n"
            "o,\n"
            "v: integer\n"
            ";\n"
            "Local: \n"
            "l\n"
            ";\n"
            "\n"
            "Pre: \n"
            "P : v,\n"
            "Q : w $ C0\n"
            ";\n"
            "\n"
            "Run:\n"
            "\"dir\": subfile: Sub\n"
            ";\n"
            "run K_run0\n"
            "||\n"
            "run K_run1\n"
            "end\n"
            "\n"
            "module K_run0 : \n"
            "Input:\n"
            "P: integer,\n"
            "Q: ,\n"
            "a,\n"
            "l,\n"
            "r_in: integer;\n"
            "\n"
            "Output:\n"
            "ext,\n"
            "l,\n"
            "o;\n"
            "\n"
            "Run:\n"
            "\"dir\": subfile: Sub\n"
            ";\n"
            "automaton\n"
            "state: S0 run Sub[ext\\r_out] / o geometry: <1.0,1.0> 1.0; \n"
            "\n"
            "transition:\n"
            "initial->  [a and l] / o(l) strong-> S0 geometry: <0.5,0.5>; \n"
            "S0  [a]  weak-> S0 geometry: <2,1>; \n"
            "end\n"
            "\n"
            "module K_run1 : \n"
            "Run:\n"
            "\"dir\": subfile: Sub\n"
            ";\n"
            "automaton\n"
            "state: S1 geometry: <4.0,1.0> 1.0; \n"
            "\n"
            "transition:\n"
            "end\n"
            "\n");
  EXPECT_EQ(notifier.warnings, std::vector<String>{no_initial_in_component});
}

// A function with parameters prints with a trailing "; " and one without prints "();". Once
// functions are cleared there are no types, functions or constants left, so the whole data section
// disappears.
TEST(OvExport, DataSectionListsMethodsAndIsAbsentWithoutTypesFunctionsConstants) {
  Tables t;
  t.functions = {znt_declaration_functions("int", "f", {"int", "bool"}),
                 znt_declaration_functions("bool", "g", {})};
  t.states = {star("S", 1, 1)};
  t.transitions = {arc(-1, 0, 1, "", 0.5, 0.5)};
  TempDir dir;
  const std::string automaton =
      "automaton\n"
      "state: S geometry: <1.0,1.0> 1.0; \n"
      "\n"
      "transition:\n"
      "initial->  []  strong-> S geometry: <0.5,0.5>; \n"
      "end\n"
      "\n";
  EXPECT_EQ(ov_of(build(t), dir),
            "data:\n"
            "Method:\n"
            "  int f(int,bool); \n"
            "  bool g();\n"
            "end data\n"
            "\n"
            "module M : \n" +
                automaton);
  t.functions.clear();
  EXPECT_EQ(ov_of(build(t), dir), "module M : \n" + automaton);
}

// The test checks both the warning and its timing: the warning is raised only after the complete
// file has been written and closed.
TEST(OvExport, MissingInitialTransitionWarnsAfterWritingTheWholeFile) {
  Tables t;
  t.states = {star("S", 1, 1)};
  t.transitions = {arc(0, 0, 0, "a", 2, 1)};
  TempDir dir;
  const std::string path = dir.file("chart.ov");
  const std::string expected =
      "module M : \n"
      "automaton\n"
      "state: S geometry: <1.0,1.0> 1.0; \n"
      "\n"
      "transition:\n"
      "S  [a]  weak-> S geometry: <2,1>; \n"
      "end\n"
      "\n";

  // The notifier sees the file already complete.
  struct FileReadingNotifier : znt_notifier {
    // Reads the file at the moment each warning arrives. This proves the contents were already
    // flushed, not just queued.
    explicit FileReadingNotifier(const std::string &p) : path(p) {}
    void warning(const String &text) override {
      warnings.push_back(text);
      contents.push_back(read_file(path));
    }
    std::string path;
    std::vector<String> warnings, contents;
  } notifier(path);
  // The notifier is installed by hand and restored before the stderr half, so that half runs with
  // the notifier that was there before.
  znt_notifier *previous = set_notifier(&notifier);
  EXPECT_TRUE(build(t).put_ov(path, "M"));
  set_notifier(previous);
  EXPECT_EQ(notifier.warnings, std::vector<String>{no_initial});
  EXPECT_EQ(notifier.contents, std::vector<String>{expected});

  // A suspension without source is not initial either. Without a notifier
  // (batch mode) the warning goes to standard error.
  t.transitions.push_back(arc(-1, 0, 2, "", 0.5, 0.5));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(build(t).put_ov(path, "M"));
  // Both warnings reach standard error: the suspension warning comes first, as the transition is
  // written, then the missing-initial warning. The export still returns true.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning in  znt_tpen_transition::put_ov(): a suspend transition is not exportable "
            "in ov format ...\n" +
                no_initial + "\n");
}

// put_ov returns false when the folder is missing, and it raises no warning, so the return value
// is the only signal of failure.
TEST(OvExport, UnwritablePathReportsFailureWithoutWarning) {
  RecordingNotifier notifier;
  TempDir dir;
  EXPECT_FALSE(build(Tables()).put_ov(dir.file("missing/chart.ov"), "M"));
  EXPECT_TRUE(notifier.warnings.empty());
}

// Action indices print in list order, so {1, 0} gives "p,o". The renaming prints verbatim inside
// brackets, and type 2 adds "final" before "run".
TEST(OvExport, StateText) {
  const znt_declaration_progs runs[] = {znt_declaration_progs("d", "f", "Sub", {}, {}, {})};
  const String actions[] = {"o", "p"};
  const struct {
    znt_tpen_etat state;
    const char *text;
  } cases[] = {
      {star("S", 2, 3), "state: S geometry: <2.0,3.0> 1.0;"},
      {star("F", 0, 1, 2), "state: F final geometry: <0.0,1.0> 1.0;"},
      {star("R", 2, 3, 1, znt_run_instance(0, "")), "state: R run Sub geometry: <2.0,3.0> 1.0;"},
      {star("R", 2, 3, 2, znt_run_instance(0, "a\\x,b\\y"), {1, 0}),
       "state: R final run Sub[a\\x,b\\y] / p,o geometry: <2.0,3.0> 1.0;"},
      // Centres off the whole units stay well-formed numbers.
      {star("H", 2.5, -1), "state: H geometry: <2.5,-1.0> 1.0;"},
  };
  for (const auto &c : cases) {
    std::ostringstream os;
    c.state.put_ov(os, runs, actions);
    EXPECT_EQ(os.str(), c.text);
  }
  // A state with an empty name falls back to its internal name in the exported text.
  const znt_tpen_etat unnamed = star("", 1, 1);
  std::ostringstream os;
  unnamed.put_ov(os, runs, actions);
  EXPECT_EQ(os.str(), "state: " + unnamed.mon_nom_interne() + " geometry: <1.0,1.0> 1.0;");
}

// The conditions with >=, #, != and == get "value:"; the boolean "a and not b" does not. When the
// target is -1, "final->" comes before the source and no kind keyword is written. Label
// coordinates print unchanged, 0.25 and -1 included.
TEST(OvExport, TransitionText) {
  const znt_tpen_etat states[] = {star("S0", 1, 1), star("S1", 3, 1)};
  const String actions[] = {"o", "p"};
  const struct {
    znt_tpen_transition transition;
    const char *text;
  } cases[] = {
      {arc(0, 1, 0, "x >= 1", 2, 1.5), "S0  [value:x >= 1]  weak-> S1 geometry: <2,1.5>;"},
      {arc(0, 1, 0, "a and not b", 2, 1.5), "S0  [a and not b]  weak-> S1 geometry: <2,1.5>;"},
      {arc(0, 1, 0, "a#b", 2, 1.5), "S0  [value:a#b]  weak-> S1 geometry: <2,1.5>;"},
      {arc(0, 1, 0, "a != b", 2, 1.5), "S0  [value:a != b]  weak-> S1 geometry: <2,1.5>;"},
      {arc(0, 1, 0, "a == b", 2, 1.5), "S0  [value:a == b]  weak-> S1 geometry: <2,1.5>;"},
      {arc(0, 1, 1, "a", 2, 1.5, {}, -1), "S0 other  [a]  strong-> S1 geometry: <2,1.5>;"},
      {arc(0, 1, 3, "a", 2, 1.5, {1, 0}, 2), "S0 2  [a] / p,o normalterm-> S1 geometry: <2,1.5>;"},
      {arc(0, -1, 1, "a", 2, 0.25, {0}), "final-> S0  [a] / o geometry: <2,0.25>;"},
      {arc(-1, -1, 1, "", -1, 0), "initial-> final->  []  geometry: <-1,0>;"},
  };
  for (const auto &c : cases) {
    std::ostringstream os;
    c.transition.put_ov(os, states, actions);
    EXPECT_EQ(os.str(), c.text);
  }
}

// Kind 2 and an unknown kind 7 both still write a transition without a kind keyword. The
// suspension arrow has a space before the target; the unknown one has none. A null action table
// works here because no actions are listed.
TEST(OvExport, SuspensionAndUnknownKindWarnOnStandardError) {
  const znt_tpen_etat states[] = {star("S0", 1, 1), star("S1", 3, 1)};
  const struct {
    int kind;
    const char *text, *warning;
  } cases[] = {
      {2, "S0  [a]  -> S1 geometry: <2,1>;",
       "Warning in  znt_tpen_transition::put_ov(): a suspend transition is not exportable in "
       "ov format ...\n"},
      {7, "S0  [a]  ->S1 geometry: <2,1>;",
       "Warning in  znt_tpen_transition::put_ov(): found abnormal transition ...\n"},
  };
  for (const auto &c : cases) {
    std::ostringstream os;
    testing::internal::CaptureStderr();
    // Passing nullptr as the action table is fine here only because this transition carries no
    // actions.
    arc(0, 1, c.kind, "a", 2, 1).put_ov(os, states, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
    EXPECT_EQ(os.str(), c.text);
  }
}

// A pre prints " $ " and its third field only when one is given. A function printed through
// operator<< has no trailing semicolon, unlike its form in the Method section.
TEST(OvExport, DeclarationTexts) {
  const auto text = [](const auto &record) {
    std::ostringstream os;
    record.put_ov(os);
    return os.str();
  };
  EXPECT_EQ(text(var("a")), "a");
  EXPECT_EQ(text(var("b", "integer")), "b: integer");
  EXPECT_EQ(text(znt_declaration_pres("P", "S", "C")), "P : S $ C");
  EXPECT_EQ(text(znt_declaration_pres("P", "S")), "P : S");
  EXPECT_EQ(text(znt_declaration_progs("../runs", "sub", "Sub", {}, {}, {})),
            "\"../runs\": sub: Sub");
  std::ostringstream f;
  f << znt_declaration_functions("int", "f", {"int", "bool"}) << '|'
    << znt_declaration_functions("bool", "g", {});
  EXPECT_EQ(f.str(), "int f(int,bool)|bool g()");
}

// Keys 0 to 5 map to default, c, vhdl, nusmv, lustre and esterel. A lone key-0 value uses the
// plain ":=". Any other set of values names every marker, default included. An empty list prints
// only the type and the name.
TEST(OvExport, ConstantLanguageMarkers) {
  const struct {
    std::list<std::pair<int, String>> values;
    const char *text;
  } cases[] = {
      {{{0, "3"}}, "integer N := \"3\""},
      {{{0, "3"}, {1, "3U"}}, "integer N :default= \"3\" :c= \"3U\""},
      {{{0, "g"}, {1, "c"}, {2, "v"}, {3, "n"}, {4, "l"}, {5, "e"}},
       "integer N :default= \"g\" :c= \"c\" :vhdl= \"v\" :nusmv= \"n\" :lustre= \"l\" "
       ":esterel= \"e\""},
      {{{2, "x"}}, "integer N :vhdl= \"x\""},
      {{}, "integer N"},
  };
  for (const auto &c : cases) {
    std::ostringstream os;
    znt_declaration_constants("integer", "N", c.values).put_ov(os);
    EXPECT_EQ(os.str(), c.text);
  }
}

// Each constant missing a type or a name gets its own error line on standard error. Its entry is
// still written, as an empty "  ;" line, so the Constant section keeps one line per constant.
TEST(OvExport, ConstantWithoutTypeOrNameIsReportedAndLeftEmpty) {
  Tables t;
  t.constants = {znt_declaration_constants("", "N", {{0, "1"}}),
                 znt_declaration_constants("integer", "", {{0, "1"}})};
  TempDir dir;
  RecordingNotifier notifier;
  testing::internal::CaptureStderr();
  const std::string text = ov_of(build(t), dir);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "internal definition constant error: \"\",\"N\"\n"
            "internal definition constant error: \"integer\",\"\"\n");
  EXPECT_EQ(text.substr(0, text.find("module")), "data:\nConstant:\n  ;\n  ;\nend data\n\n");
}

// A condition counts as data when it holds #, <, >, == or !=. Plain boolean conditions and the
// empty string are not data. This decision controls the "value:" prefix in transition texts.
TEST(OvExport, DataExpressionMarks) {
  const struct {
    const char *condition;
    bool data;
  } cases[] = {{"a and b", false}, {"", false},    {"not a or b", false}, {"a#b", true},
               {"x < 1", true},    {"x > 1", true}, {"x == 1", true},      {"x != 1", true}};
  for (const auto &c : cases) EXPECT_EQ(data_OV_expression(c.condition), c.data) << c.condition;
}

}  // namespace
