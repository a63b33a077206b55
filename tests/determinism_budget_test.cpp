// Determinism check limits: a star whose conditions need more decision-diagram
// nodes than the budget is reported and the check goes on with the next star;
// "Default" ranks below even the largest priority.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

// x0 and y0 or ... or x{n-1} and y{n-1}, over inputs declared x0..x{n-1}
// then y0..y{n-1}: its diagram has about 2^n nodes.
std::string pairs(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += (i ? " or x" : "x") + std::to_string(i) + " and y" + std::to_string(i);
  return text;
}

struct Transition {
  int source;
  std::string condition;
  int priority;
};

// SyncCharts chart (no completeness check) over inputs x0..x11, y0..y11 and
// a, b, with stars S0, S1, S2.
znt_tpen_fichier chart(int kind, const std::vector<Transition> &transitions) {
  znt_tpen_fichier::variables_list inputs;
  for (const char *prefix : {"x", "y"})
    for (int i = 0; i < 12; ++i) inputs.push_back({"pure", prefix + std::to_string(i)});
  inputs.push_back({"pure", "a"});
  inputs.push_back({"pure", "b"});
  znt_tpen_fichier doc("m", kind, {"pure"}, inputs, {}, {}, {}, {}, {}, {}, {}, {}, {});
  for (const char *name : {"S0", "S1", "S2"})
    doc.add_fin_etat(znt_tpen_etat(1, name, 1.0, 1.0, znt_run_instance()));
  for (const Transition &t : transitions)
    doc.add_fin_transition(znt_tpen_transition(t.source, 0, 0, {1, 1, 2, 2}, 1.5, 1.5, t.priority,
                                               t.condition, {}));
  return doc;
}

// Sets the budget of the managers the checks create, for one test.
class SmallBudget {
 public:
  explicit SmallBudget(size_t nodes) { bddpp_manager::Set_default_node_budget(nodes); }
  ~SmallBudget() { bddpp_manager::Set_default_node_budget(0); }
};

TEST(DeterminismBudget, AStarBeyondTheBudgetIsReportedAndTheNextStarsChecked) {
  const SmallBudget budget(2000);
  // S0 needs some 4,096 nodes; S1 overlaps on a and b; S2 is fine.
  const znt_tpen_fichier doc = chart(3, {{0, pairs(12), 0},
                                         {0, "a", 0},
                                         {1, "a", 0},
                                         {1, "b", 0},
                                         {2, "x0 and y0", 0}});
  String report;
  EXPECT_EQ(doc.test_determinisme(report), 0);
  EXPECT_EQ(report,
            "ERROR: in state S0 :\n"
            "  conditions too complex to analyse within the budget of 2000 decision-diagram "
            "nodes\n"
            "ERROR: in state S1 :\n"
            "  several behaviors possible when a and b\n\n");
}

TEST(DeterminismBudget, TheSameChartWithinTheDefaultBudgetIsAnalysed) {
  const znt_tpen_fichier doc = chart(3, {{0, pairs(12), 0}, {0, "not (" + pairs(12) + ")", 0}});
  String report;
  EXPECT_EQ(doc.test_determinisme(report), 1);
  EXPECT_EQ(report, "");
}

// A Default transition ranks below every priority of its star, even the
// largest value a priority can hold.
TEST(DeterminismBudget, DefaultRanksBelowTheLargestPriority) {
  struct Case {
    int top;
    int result;
    const char *report;
  } cases[] = {
      {INT_MAX, 1, ""},
      {INT_MAX - 1, 1, ""},
      {3, 1, ""},
  };
  for (const Case &c : cases) {
    const znt_tpen_fichier doc = chart(3, {{0, "a", c.top}, {0, "b", -1}});
    String report;
    EXPECT_EQ(doc.test_determinisme(report), c.result) << c.top;
    EXPECT_EQ(report, c.report) << c.top;
  }
  // Against an equal priority the overlap is still reported.
  const znt_tpen_fichier equal = chart(3, {{0, "a", INT_MAX}, {0, "b", INT_MAX}});
  String report;
  EXPECT_EQ(equal.test_determinisme(report), 0);
  EXPECT_EQ(report, "ERROR: in state S0 :\n  several behaviors possible when a and b\n\n");
}

#ifdef ZENTIX_BIN

// What a build script sees: the report line and status 5, with the budget
// taken from the environment.
TEST(DeterminismBudget, BatchCheckReportsTheStarAndExitsFive) {
  test_support::TempDir dir;
  std::string inputs;
  for (const char *prefix : {"x", "y"})
    for (int i = 0; i < 12; ++i)
      inputs += std::string(inputs.empty() ? "" : ",\n") + prefix + std::to_string(i) + ": bool";
  test_support::write_file(
      dir.file("pairs.znt"),
      "Name: p : basic_model:;\n\nType:\nbool\n;\n\nInput:\n" + inputs +
          "\n;\n\nSensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\n"
          "Function:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n"
          "NS: \"s0\" 2 1 : -1 :  ,\nNS: \"s1\" 5 1 : -1 :  \n;\n\nTransition:\n"
          "From: -1 To: 0 By: 0,0 : 0.5 0.5 0 \"\" / ,\n"
          "From: 0 To: 1 By: : 1 1 0 \"" +
          pairs(12) +
          "\" / ,\n"
          "From: 1 To: 1 By: : 1 1 0 \"1\" / \n;\n");
  const auto r = test_support::run_command(
      std::string("env -u DISPLAY '") + ZENTIX_BIN + "' pairs.znt -check -budget 3000",
      dir.path());
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out,
            "reading pairs.znt\n"
            "check IO and other signals:\n"
            "No error detected ...\n"
            "check Determinism:\n"
            "ERROR: in state s0 :\n"
            "  conditions too complex to analyse within the budget of 3000 decision-diagram "
            "nodes\n\n");
}

#endif

}  // namespace
