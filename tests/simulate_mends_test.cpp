// Small charts where the simulator once gave a wrong answer or a false
// error: priorities of the whole range, fresh runs, two incarnations of a
// run's local in one instant, normal termination that is not enabled, tests
// shadowed by a condition that holds, terminated components. Each row runs
// a trace and compares every instant (outputs and active stars).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartfile/parse_znt.h"
#include "simulate/simulator.h"
#include "test_support.h"

namespace {

// A SyncCharts chart file; each argument is the body of its section.
std::string chart(const std::string &name, const std::string &inputs, const std::string &outputs,
                  const std::string &locals, const std::string &runs, const std::string &actions,
                  const std::string &stars, const std::string &transitions,
                  const std::string &variables = "") {
  return "Name: " + name + " : synccharts_model:;\n\nType:\npure,\ninteger\n;\n\nInput:\n" +
         inputs + ";\n\nSensor:\n;\n\nOutput:\n" + outputs + ";\n\nLocal:\n" + locals +
         ";\n\nVariable:\n" + variables + ";\n\nRun:\n" + runs +
         ";\n\nFunction:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n" + actions + ";\n\nStar:\n" +
         stars + ";\n\nTransition:\n" + transitions + ";\n";
}

// The run R of file r.znt with output O, declared for the chart using it.
const std::string run_r = "\".\": r: R: \nInput:\n;\nSensor:\n;\nOutput:\nO: integer;\n\n";

struct Case {
  const char *name;
  std::string chart, run;  // run: r.znt, when the chart uses one
  std::vector<std::string> trace;
  std::vector<std::string> instants;  // "outputs | states", or "error: ..."
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

const Case cases[] = {
    // Two weak self-loops on A: priority 1500 is a number, so it comes
    // before the default (which is not 1000).
    {"a numbered priority of 1000 or more before the default",
     chart("p", "A: pure\n", "N: pure,\nD: pure\n", "", "", "\"emit N\",\n\"emit D\"\n",
           "NS: \"P\" 3 3 : -1 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
           "From: 0 To: 0 Type: 0 By: : 3 1 1500 \"A\" / 0,\n"
           "From: 0 To: 0 Type: 0 By: : 3 5 -1 \"A\" / 1\n"),
     "",
     {"", "A"},
     {" | [0: P]", "N | [0: P]"}},
    // The run leaves S0 on a strong transition that sets its local L to 7;
    // started again by the strong reset on K, it reads L's declared initial
    // value 0 in S0 again.
    {"a run started again is fresh",
     chart("f", "K: pure\n", "O: integer\n", "", run_r, "", "NS: \"W\" 3 3 : 0 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
           "From: 0 To: 0 Type: 1 By: : 3 1 0 \"K\" / \n"),
     chart("R", "", "O: integer\n", "L: integer\n", "", "\"emit O(?L)\",\n\"emit L(7)\"\n",
           "NS: \"S0\" 3 3 : -1 : 0  ,\nNS: \"S1\" 6 3 : -1 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
           "From: 0 To: 1 Type: 1 By: : 4 1 0 \"\" / 1\n"),
     {"", "", "K", ""},
     {"O(0) | [0: W [0: S0]]", " | [0: W [0: S1]]", "O(0) | [0: W [0: S0]]", " | [0: W [0: S1]]"}},
    // A weak self-loop: the old run's last reaction and the new run's first
    // emit the run's local L, each its own incarnation of it.
    {"a star entered again gives its run's locals a new incarnation",
     chart("i", "K: pure\n", "O: integer\n", "", run_r, "", "NS: \"W\" 3 3 : 0 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
           "From: 0 To: 0 Type: 0 By: : 3 1 0 \"K\" / \n"),
     chart("R", "", "O: integer\n", "L: integer\n", "", "\"v := v + 1; emit L(v)\"\n",
           "NS: \"S0\" 3 3 : -1 : 0  \n", "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / \n",
           "v: integer\n"),
     {"", "", "K", ""},
     {" | [0: W [0: S0]]", " | [0: W [0: S0]]", " | [0: W [0: S0]]", " | [0: W [0: S0]]"}},
    // The run never terminates: its normal termination of priority 0 is not
    // enabled and does not silence the strong reset on R of priority 1.
    {"a normal termination not enabled shadows nothing",
     chart("n", "R: pure\n", "O: integer\n", "", run_r, "\"emit O(1)\"\n",
           "NS: \"W\" 3 3 : 0 :  ,\nNS: \"Done\" 8 3 : -1 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
           "From: 0 To: 1 Type: 3 By: : 5 1 0 \"\" / ,\n"
           "From: 0 To: 0 Type: 1 By: : 3 1 1 \"R\" / 0\n"),
     chart("R", "", "O: integer\n", "", "", "", "NS: \"S0\" 3 3 : -1 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / \n"),
     {"", "R"},
     {" | [0: W [0: S0]]", "O(1) | [0: W [0: S0]]"}},
    // P's strong test on L of priority 2 is dead once the weak one on a
    // (priority 1) holds, so M is not emitted, so neither is L: one
    // constructive answer.
    {"a test shadowed by a condition that holds is dead",
     chart("s", "a: pure\n", "", "L: pure,\nM: pure\n", "", "\"emit M\",\n\"emit L\"\n",
           "NS: \"P\" 3 3 : -1 :  ,\nNS: \"P1\" 6 3 : -1 :  ,\nNS: \"P2\" 6 6 : -1 :  ,\n"
           "NS: \"X\" 3 9 : -1 :  ,\nNS: \"X1\" 6 9 : -1 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
           "From: 0 To: 1 Type: 0 By: : 4 1 1 \"a\" / ,\n"
           "From: 0 To: 2 Type: 1 By: : 4 5 2 \"L\" / 0,\n"
           "From: -1 To: 3 Type: 1 By: : 1 8 0 \"\" / ,\n"
           "From: 3 To: 4 Type: 1 By: : 4 8 0 \"M\" / 1\n"),
     "",
     {"", "a"},
     {" | [0: P] [1: X]", " | [0: P1] [1: X]"}},
    // P's run cannot terminate in this instant (it has no final star): its
    // normal termination can never emit L, so L is absent, X emits M, and
    // P's strong test on M, which waited meanwhile, is taken.
    {"a normal termination whose run cannot terminate emits nothing",
     chart("t", "", "O: integer,\nE: pure\n", "L: pure,\nM: pure\n", run_r,
           "\"emit L\",\n\"emit M; emit E\"\n",
           "NS: \"P\" 3 3 : 0 :  ,\nNS: \"Q\" 6 3 : -1 :  ,\nNS: \"X\" 3 6 : -1 :  ,\n"
           "NS: \"X1\" 6 6 : -1 :  ,\nNS: \"Z\" 6 1 : -1 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
           "From: 0 To: 1 Type: 3 By: : 4 1 0 \"\" / 0,\n"
           "From: 0 To: 4 Type: 1 By: : 4 2 1 \"M\" / ,\n"
           "From: -1 To: 2 Type: 1 By: : 1 5 0 \"\" / ,\n"
           "From: 2 To: 3 Type: 1 By: : 4 5 0 \"not L\" / 1\n"),
     chart("R", "", "O: integer\n", "", "", "", "NS: \"S0\" 3 3 : -1 :  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / \n"),
     {"", ""},
     {" | [0: P [0: S0]] [1: X]", "E | [0: Z] [1: X1]"}},
    // A terminated component does nothing: its final star's actions are
    // performed once, when it is entered.
    {"a final star acts once",
     chart("d", "", "Done: pure\n", "", "", "\"emit Done\"\n", "FS: \"F\" 3 3 : -1 : 0  \n",
           "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / \n"),
     "",
     {"", "", ""},
     {"Done | [0: F]", " | [0: F]", " | [0: F]"}},
};

// Runs chart (with its run chart r.znt when run is not empty) on trace:
// per instant "outputs | states", or "error: " and the message (then stops).
std::vector<std::string> instants(const std::string &top, const std::string &run,
                                  const std::vector<std::string> &trace) {
  test_support::TempDir dir;
  test_support::write_file(dir.file("top.znt"), top);
  if (!run.empty()) test_support::write_file(dir.file("r.znt"), run);
  auto doc = parse_silently(dir.file("top.znt"));
  if (!doc) return {"the chart does not load"};
  zsim::Simulator sim;
  String error;
  if (!sim.load(*doc, dir.path(), error)) return {"error: " + error};
  std::vector<std::string> got;
  for (const std::string &line : trace) {
    std::vector<zsim::Input_event> events;
    if (!zsim::parse_trace_line(sim, line, events, error)) return {"error: " + error};
    const zsim::Reaction r = sim.react(events);
    if (!r.ok) {
      got.push_back("error: " + r.error);
      break;
    }
    std::string text;
    for (const String &o : r.outputs) text += (text.empty() ? "" : " ") + o;
    got.push_back(text + " | " + r.states);
  }
  return got;
}

class SimulateMends : public testing::TestWithParam<Case> {};

TEST_P(SimulateMends, Instants) {
  const Case &c = GetParam();
  EXPECT_EQ(instants(c.chart, c.run, c.trace), c.instants);
}

INSTANTIATE_TEST_SUITE_P(Rows, SimulateMends, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) {
                           std::string name;
                           for (const char *p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Once a disagreement with the reference of the reaction found on random
// charts: S0 leaves on L for W, whose run would emit L only through an initial
// transition on its own local l, which nothing emits in a run just started.
// So L is absent and S0 stays.
TEST(SimulateRunStart, EmitsOnlyWhatItsFreshLocalsAllow) {
  const std::string top = chart("s", "", "", "L: integer\n", run_r, "",
                                "NS: \"S0\" 3 3 : -1 :  ,\nNS: \"W\" 6 3 : 0 \"L\\O\" :  \n",
                                "From: -1 To: 0 Type: 1 By: : 1 1 0 \"\" / ,\n"
                                "From: 0 To: 1 Type: 1 By: : 4 1 0 \"L\" / \n");
  const std::string run = chart("R", "", "O: integer\n", "l: pure\n", "", "\"emit O(1)\"\n",
                                "NS: \"S0\" 3 3 : -1 :  \n",
                                "From: -1 To: 0 Type: 1 By: : 1 1 -1 \"\" / ,\n"
                                "From: -1 To: 0 Type: 1 By: : 1 2 0 \"l\" / 0\n");
  EXPECT_EQ(instants(top, run, {"", ""}), (std::vector<std::string>{" | [0: S0]", " | [0: S0]"}));
}

}  // namespace
