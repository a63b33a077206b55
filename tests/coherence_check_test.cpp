// Declaration coherence check: names in two categories, and pre signals
// against the signals they sample.
#include <gtest/gtest.h>

#include "model/znt_norm.h"

namespace {

using vars = znt_tpen_fichier::variables_list;

using pre_list = std::list<znt_declaration_pres>;
using constant_list = std::list<znt_declaration_constants>;

// The tables of a chart, in the order of the cases below.
struct Tables {
  // The defaults let a case give only the leading tables it needs, in the order inputs, outputs,
  // locals, variables, sensors, pres, constants, then kind; kind is 3 unless a case passes
  // another, such as the -1 of the undefined model.
  Tables(vars i = {}, vars o = {}, vars l = {}, vars v = {}, vars s = {}, pre_list p = {},
         constant_list c = {}, int k = 3)
      : inputs(i),
        outputs(o),
        locals(l),
        variables(v),
        sensors(s),
        pres(p),
        constants(c),
        kind(k) {}
  vars inputs, outputs, locals, variables, sensors;
  pre_list pres;
  constant_list constants;
  // Passed as the chart's second constructor argument.
  int kind;
};

// result is what the check returns: in every case here 1 goes with an empty report and 0 with one
// or more lines.
struct Case {
  const char *name;
  Tables tables;
  int result;
  const char *report;
};

// Lets gtest show a failing parameter by its case name rather than as raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class CoherenceTest : public testing::TestWithParam<Case> {};

// Every chart gets the same three types and a function named a, so the signal a always shares its
// name with a function, which must never be reported.
TEST_P(CoherenceTest, Report) {
  const Case &c = GetParam();
  const Tables &t = c.tables;
  const znt_tpen_fichier doc(
      "m", t.kind, {"pure", "integer", "boolean"}, t.inputs, t.sensors, t.outputs, t.locals,
      t.variables, {}, {znt_declaration_functions("integer", "a", {})}, t.constants, t.pres, {});
  // The report starts non-empty; cases expecting "" therefore show that the check replaces it
  // rather than appending to it.
  String report = "left over";
  EXPECT_EQ(doc.test_exclusion_ES_et_coherence_type_definition_pre(report), c.result);
  EXPECT_EQ(report, c.report);
}

// A pure signal named a, declared in several categories to produce exclusion lines.
const znt_declaration_variables pure_a("pure", "a");

// Each reported line starts with a newline. Pairs follow the order inputs, outputs, locals,
// variables, sensors, pres, so six categories give 6 × 5 / 2 = 15 lines, each pair once.
const Case cases[] = {
    {"input and output", {{pure_a}, {pure_a}}, 0, "\nSignal \"a\" is defined as input and output"},
    {"three categories give three lines",
     {{pure_a}, {}, {pure_a}, {}, {pure_a}},
     0,
     "\nSignal \"a\" is defined as input and local"
     "\nSignal \"a\" is defined as input and sensor"
     "\nSignal \"a\" is defined as local and sensor"},
    {"all fifteen pairs in order",
     {{pure_a}, {pure_a}, {pure_a}, {pure_a}, {pure_a}, {znt_declaration_pres("a", "x")}},
     0,
     "\nSignal \"a\" is defined as input and output"
     "\nSignal \"a\" is defined as input and local"
     "\nSignal \"a\" is defined as input and variable"
     "\nSignal \"a\" is defined as input and sensor"
     "\nSignal \"a\" is defined as input and pre"
     "\nSignal \"a\" is defined as output and local"
     "\nSignal \"a\" is defined as output and variable"
     "\nSignal \"a\" is defined as output and sensor"
     "\nSignal \"a\" is defined as output and pre"
     "\nSignal \"a\" is defined as local and variable"
     "\nSignal \"a\" is defined as local and sensor"
     "\nSignal \"a\" is defined as local and pre"
     "\nSignal \"a\" is defined as variables and sensor"
     "\nSignal \"a\" is defined as variables and pre"
     "\nSignal \"a\" is defined as sensor and pre"},
    {"declaration by declaration of the first category",
     {{{"pure", "x"}, {"pure", "y"}}, {{"pure", "y"}}, {}, {}, {{"pure", "x"}}},
     0,
     "\nSignal \"x\" is defined as input and sensor"
     "\nSignal \"y\" is defined as input and output"},
    {"types do not matter, case does",
     {{{"integer", "s"}, {"pure", "A"}}, {{"boolean", "s"}, {"pure", "a"}}},
     0,
     "\nSignal \"s\" is defined as input and output"},
    {"twice in one category, or as constant or function, is not reported",
     {{pure_a, pure_a}, {}, {}, {}, {}, {}, {znt_declaration_constants("integer", "a")}},
     1,
     ""},
    {"pre on a pure input without initial value",
     {{pure_a}, {}, {}, {}, {}, {znt_declaration_pres("pa", "a", "---")}},
     1,
     ""},
    {"pre on a pure input with an initial value",
     {{pure_a}, {}, {}, {}, {}, {znt_declaration_pres("pa", "a", "K")}},
     0,
     "\nSignal \"a\" is a pure signal: no constant have to be associated to the signal \"pa\""},
    {"pre on a valued output with a constant of another type",
     {{},
      {{"integer", "n"}},
      {},
      {},
      {},
      {znt_declaration_pres("pn", "n", "T")},
      {znt_declaration_constants("boolean", "T")}},
     0,
     "\nAbout the pre signal \"pn\": Type \"boolean\" of the constant \"T\" is not corresponding "
     "with the type \"integer\" of the signal \"n\""},
    {"pre on a valued local with a constant of its type, the first of that name",
     {{},
      {},
      {{"integer", "n"}},
      {},
      {},
      {znt_declaration_pres("pn", "n", "K")},
      {znt_declaration_constants("integer", "K"), znt_declaration_constants("boolean", "K")}},
     1,
     ""},
    {"pre on a valued local without initial value",
     {{}, {}, {{"integer", "n"}}, {}, {}, {znt_declaration_pres("pn", "n", "---")}},
     0,
     "\nUndefined constant about pre signal \"pn\" or signal \"n\" should be pure"},
    {"pre on a sensor or an unknown signal is not checked",
     {{},
      {},
      {},
      {},
      {{"integer", "s"}},
      {znt_declaration_pres("ps", "s", "---"), znt_declaration_pres("pq", "q", "K")}},
     1,
     ""},
    // The pre is coherent with the first signal of that name: inputs, then
    // locals, then outputs.
    {"inputs are searched before locals",
     {{{"pure", "a"}}, {}, {{"integer", "a"}}, {}, {}, {znt_declaration_pres("pa", "a", "---")}},
     0,
     "\nSignal \"a\" is defined as input and local"},
    {"locals are searched before outputs",
     {{}, {{"integer", "b"}}, {{"pure", "b"}}, {}, {}, {znt_declaration_pres("pb", "b", "---")}},
     0,
     "\nSignal \"b\" is defined as output and local"},
    {"exclusion lines come before pre lines",
     {{{"pure", "a"}}, {pure_a}, {}, {}, {}, {znt_declaration_pres("pa", "a", "K")}},
     0,
     "\nSignal \"a\" is defined as input and output"
     "\nSignal \"a\" is a pure signal: no constant have to be associated to the signal \"pa\""},
    {"undefined model reports nothing", {{pure_a}, {pure_a}, {}, {}, {}, {}, {}, -1}, 1, ""},
};
// Runs Report once for each entry of cases, under the prefix Declarations.
INSTANTIATE_TEST_SUITE_P(Declarations, CoherenceTest, testing::ValuesIn(cases));

}  // namespace
