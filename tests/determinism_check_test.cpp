// Determinism check: overlaps and gaps per star, priorities, parse errors and
// the exact report lines.
#include <gtest/gtest.h>

#include <vector>

#include "model/znt_norm.h"

namespace {

struct Transition {
  int source;
  const char *condition;
  int priority;  // -1 default, else 0 (first) up to INT_MAX
};

struct Case {
  const char *name;
  int kind;
  std::vector<Transition> transitions;
  int result;
  const char *report;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// Inputs a, b, c; local l; pre pa of a; output o. Stars S0, S1, S2.
znt_tpen_fichier chart(int kind, const std::vector<Transition> &transitions) {
  znt_tpen_fichier doc("m", kind, {"pure"}, {{"pure", "a"}, {"pure", "b"}, {"pure", "c"}}, {},
                       {{"pure", "o"}}, {{"pure", "l"}}, {}, {}, {}, {},
                       {znt_declaration_pres("pa", "a")}, {});
  for (const char *name : {"S0", "S1", "S2"})
    doc.add_fin_etat(znt_tpen_etat(1, name, 1.0, 1.0, znt_run_instance()));
  for (const Transition &t : transitions)
    doc.add_fin_transition(
        znt_tpen_transition(t.source, 0, 0, {1, 1, 2, 2}, 1.5, 1.5, t.priority, t.condition, {}));
  return doc;
}

class DeterminismTest : public testing::TestWithParam<Case> {};

TEST_P(DeterminismTest, Report) {
  const Case &c = GetParam();
  const znt_tpen_fichier doc = chart(c.kind, c.transitions);
  String report = "left over";
  testing::internal::CaptureStderr();  // the parser's own messages
  EXPECT_EQ(doc.test_determinisme(report), c.result);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(report, c.report);
}

const Case cases[] = {
    {"complete and exclusive", 0, {{0, "a", -1}, {0, "not a", -1}}, 1, ""},
    {"gap in a basic automaton",
     0,
     {{0, "a", -1}},
     0,
     "ERROR: in state S0 :\n  behavior not defined when not a\n"},
    {"gap in parallel automata",
     1,
     {{0, "a or b", -1}},
     0,
     "ERROR: in state S0 :\n  behavior not defined when not a and not b\n"},
    {"no completeness in SyncCharts", 3, {{0, "a", -1}}, 1, ""},
    {"no completeness in Orvane", 2, {{0, "a and b", 3}}, 1, ""},
    {"overlap at equal priority",
     3,
     {{0, "a", 2}, {0, "b", 2}},
     0,
     "ERROR: in state S0 :\n  several behaviors possible when a and b\n\n"},
    {"all default priorities are equal",
     3,
     {{0, "a", -1}, {0, "b", -1}},
     0,
     "ERROR: in state S0 :\n  several behaviors possible when a and b\n\n"},
    {"better priority shadows", 3, {{0, "a", 1}, {0, "b", 2}}, 1, ""},
    {"priority order is by number, not by table order", 3, {{0, "b", 2}, {0, "a", 1}}, 1, ""},
    // Default ranks below 1: a and c are shadowed by b and overlap only
    // where b is absent.
    {"default ranks below every number",
     3,
     {{0, "a", -1}, {0, "b", 1}, {0, "c", -1}},
     0,
     "ERROR: in state S0 :\n  several behaviors possible when a and not b and c\n\n"},
    // 0 ranks above 1 and is never shadowed: b fires only without a and c.
    {"no priority ranks first",
     3,
     {{0, "a", 0}, {0, "b", 1}, {0, "c", 0}},
     0,
     "ERROR: in state S0 :\n  several behaviors possible when a and c\n\n"},
    {"shadowing fills no gap",
     0,
     {{0, "a", 1}, {0, "a and b", 2}},
     0,
     "ERROR: in state S0 :\n  behavior not defined when not a\n"},
    {"one header per problem, gap first",
     0,
     {{0, "a", -1}, {0, "a", -1}, {0, "a and b", -1}},
     0,
     "ERROR: in state S0 :\n  behavior not defined when not a\n"
     "ERROR: in state S0 :\n  several behaviors possible when a\n\n"
     "ERROR: in state S0 :\n  several behaviors possible when a and b\n\n"
     "ERROR: in state S0 :\n  several behaviors possible when a and b\n\n"},
    {"literals in declaration order: inputs, locals, pres",
     3,
     {{0, "pa and l", -1}, {0, "b", -1}},
     0,
     "ERROR: in state S0 :\n  several behaviors possible when b and l and pa\n\n"},
    // The parse error names the star, the transition and the parser's
    // message; with a condition unknown no gap is claimed, overlaps among
    // the others still are.
    {"an output is not a condition signal",
     0,
     {{0, "o", -1}, {0, "a", -1}, {0, "a", -1}},
     0,
     "PARSING ERROR about transition :o\n"
     "  in state S0, transition to state S0, priority default:\n"
     "  parsing error in expression: name \"o\" not identificated ...\n"
     "  PARSING ERROR about expression: \"o\"\n\n"
     "ERROR: in state S0 :\n  several behaviors possible when a\n\n"},
    {"every parse error of a star comes first",
     3,
     {{0, "a", -1}, {0, "b", -1}, {0, "a /", 4}},
     0,
     "PARSING ERROR about transition :a /\n"
     "  in state S0, transition to state S0, priority 4:\n"
     "  PARSING ERROR about expression: \"a /\": / char detection!\n\n"
     "ERROR: in state S0 :\n  several behaviors possible when a and b\n\n"},
    {"stars in table order, transitions by source",
     3,
     {{1, "c", -1}, {0, "a", -1}, {1, "c and b", -1}, {0, "b", -1}},
     0,
     "ERROR: in state S0 :\n  several behaviors possible when a and b\n\n"
     "ERROR: in state S1 :\n  several behaviors possible when b and c\n\n"},
    // A component's initial transitions are one section of their own: a
    // condition that does not parse, two enabled together, an unlabelled
    // one always taken.
    {"an initial transition's condition is parsed",
     0,
     {{-1, "zz", -1}, {0, "1", -1}},
     0,
     "PARSING ERROR about transition :zz\n"
     "  in initial transitions of component 0 (star S0), transition to state S0, priority "
     "default:\n"
     "  parsing error in expression: name \"zz\" not identificated ...\n"
     "  PARSING ERROR about expression: \"zz\"\n\n"},
    {"two initial transitions enabled together",
     3,
     {{-1, "a", 1}, {-1, "b", 1}},
     0,
     "ERROR: in initial transitions of component 0 (star S0) :\n"
     "  several behaviors possible when a and b\n\n"},
    {"an unlabelled initial transition is always taken",
     3,
     {{-1, "", -1}, {-1, "a", -1}},
     0,
     "ERROR: in initial transitions of component 0 (star S0) :\n"
     "  several behaviors possible when a\n\n"},
    {"initial transitions ranked by priority", 3, {{-1, "", 1}, {-1, "a", 2}}, 1, ""},
    {"an initial transition with a priority of the whole range",
     3,
     {{-1, "a", 2147483647}, {-1, "b", -1}},
     1,
     ""},
    {"a star without transitions is not reported", 0, {{1, "not (b xor b)", -1}}, 1, ""},
    // A priority part in the condition text is refused by the parser: a
    // problem, not a silently never-true condition, and in an automaton no
    // gap is claimed for it.
    {"a priority part in a condition is a parse error",
     0,
     {{0, "< 2 > a", -1}, {0, "not a", -1}},
     0,
     "PARSING ERROR about transition :< 2 > a\n"
     "  in state S0, transition to state S0, priority default:\n"
     "  PARSING ERROR about expression: \"< 2 > a\": unknown symbols '<' and '>' \n\n"},
    {"a priority part beside an overlapping condition",
     3,
     {{0, "< 1 > a", 0}, {0, "b", 0}},
     0,
     "PARSING ERROR about transition :< 1 > a\n"
     "  in state S0, transition to state S0, priority none:\n"
     "  PARSING ERROR about expression: \"< 1 > a\": unknown symbols '<' and '>' \n\n"},
    // An empty condition never fires, also right after a parse error.
    {"empty condition",
     0,
     {{0, "x y", -1}, {0, "", -1}},
     0,
     "PARSING ERROR about transition :x y\n"
     "  in state S0, transition to state S0, priority default:\n"
     "  parsing error in expression: name \"x\" not identificated ...\n"
     "  PARSING ERROR about expression: \"x y\"\n\n"},
    {"empty condition alone leaves a gap",
     0,
     {{0, "", -1}},
     0,
     "ERROR: in state S0 :\n  behavior not defined when 1\n"},
    {"empty condition first", 0, {{0, "", -1}, {0, "1", -1}}, 1, ""},
    {"undefined model", -1, {{0, "a", -1}}, 0, "Automaton Model undefined ..."},
};
INSTANTIATE_TEST_SUITE_P(Charts, DeterminismTest, testing::ValuesIn(cases));

TEST(DeterminismCheck, ParseErrorNamesTheTargetOrItsAbsence) {
  znt_tpen_fichier doc = chart(3, {});
  doc.add_fin_transition(znt_tpen_transition(1, 2, 0, {}, 1.5, 1.5, 7, "a and", {}));
  doc.add_fin_transition(znt_tpen_transition(1, -1, 0, {2, 2}, 1.5, 1.5, -1, "(a", {}));
  String report;
  testing::internal::CaptureStderr();
  EXPECT_EQ(doc.test_determinisme(report), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(report,
            "PARSING ERROR about transition :a and\n"
            "  in state S1, transition to state S2, priority 7:\n"
            "  syntax error\n"
            "  PARSING ERROR about expression: \"a and\"\n\n"
            "PARSING ERROR about transition :(a\n"
            "  in state S1, transition to no state, priority default:\n"
            "  PARSING ERROR about expression: \"(a\": bad parenthesing!\n\n");
  // The parser still writes its messages on the standard error stream.
  EXPECT_EQ(err,
            "syntax error\nPARSING ERROR about expression: \"a and\"\n"
            "PARSING ERROR about expression: \"(a\": bad parenthesing!\n");
}

TEST(DeterminismCheck, ReadsEditsMadeBetweenRuns) {
  znt_tpen_fichier doc = chart(0, {{0, "a", -1}});
  String report;
  testing::internal::CaptureStderr();
  EXPECT_EQ(doc.test_determinisme(report), 0);
  doc.ma_table_transitions()[0].modif_receptivite("a or not a");
  EXPECT_EQ(doc.test_determinisme(report), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(report, "");
}

}  // namespace
