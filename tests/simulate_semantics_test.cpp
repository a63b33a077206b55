// Reactions of small charts built in code: transition kinds and their order,
// priorities, star actions, runs of termination, non-determinism, the
// expression language and the errors on texts that cannot be evaluated.
#include <gtest/gtest.h>

#include <climits>

#include "simulate_support.h"
#include "test_support.h"

namespace {

using sim_support::Chart_builder;
using sim_support::replay;

std::vector<String> run(const Chart_builder &b, const std::vector<String> &lines) {
  auto doc = b.build();
  zsim::Simulator sim;
  String error;
  if (!sim.load(*doc, ".", error)) return {"load: " + error};
  return replay(sim, lines);
}

String load_error(const Chart_builder &b) {
  auto doc = b.build();
  zsim::Simulator sim;
  String error;
  return sim.load(*doc, ".", error) ? String("(loaded)") : error;
}

// S0 with a star action, left by a strong, a suspension and a weak
// transition; their actions tell which was taken.
Chart_builder kinds_chart() {
  Chart_builder b;
  for (const char *i : {"S", "P", "W"}) b.input(i);
  for (const char *o : {"BODY", "TS", "TP", "TW", "IN1"}) b.output(o);
  int s0 = b.star("S0", false, {"emit BODY"});
  int s1 = b.star("S1", false, {"emit IN1"});
  b.transition(-1, s0, 1, "");
  b.transition(s0, s1, 1, "S", 0, {"emit TS"});
  b.transition(s0, s0, 2, "P", 0, {"emit TP"});
  b.transition(s0, s1, 0, "W", 0, {"emit TW"});
  return b;
}

TEST(SimulateSemantics, KindsAreTestedStrongThenSuspendThenWeak) {
  const struct {
    const char *inputs;
    const char *outputs;
  } cases[] = {
      {"", "BODY"},             // the body reacts every instant it is not aborted
      {"S P W", "TS IN1"},      // strong first: no body, target entered with its action
      {"P W", "TP"},            // suspension: body frozen, weak not tested
      {"W", "BODY TW IN1"},     // weak: the body reacts before leaving
  };
  for (const auto &c : cases) {
    // Instant 1 enters S0 (its body reacts, nothing is tested).
    EXPECT_EQ(run(kinds_chart(), {"S P W", c.inputs}), std::vector<String>({"BODY", c.outputs}))
        << c.inputs;
  }
}

TEST(SimulateSemantics, HighestPriorityWinsAndDefaultComesLast) {
  Chart_builder b;
  b.input("a");
  b.input("b");
  for (const char *o : {"P1", "P2", "D"}) b.output(o);
  int s0 = b.star("S0");
  int s1 = b.star("S1");
  b.transition(-1, s0, 1, "");
  b.transition(s0, s1, 1, "1", -1, {"emit D"});  // default: taken when nothing else is
  b.transition(s0, s1, 1, "b", 2, {"emit P2"});
  b.transition(s0, s1, 1, "a", 1, {"emit P1"});
  const struct {
    const char *inputs;
    const char *outputs;
  } cases[] = {{"a b", "P1"}, {"b", "P2"}, {"", "D"}};
  for (const auto &c : cases)
    EXPECT_EQ(run(b, {"", c.inputs}), std::vector<String>({"", c.outputs})) << c.inputs;
}

TEST(SimulateSemantics, PrioritiesAreTheStarsWhateverTheKind) {
  // A weak transition of priority 1 shadows a strong one of priority 2, as
  // the determinism check reads them; without it the strong one is taken.
  Chart_builder b;
  b.input("a");
  b.input("w");
  for (const char *o : {"BODY", "TS", "TW"}) b.output(o);
  int s0 = b.star("S0", false, {"emit BODY"});
  int s1 = b.star("S1");
  b.transition(-1, s0, 1, "");
  b.transition(s0, s1, 1, "a", 2, {"emit TS"});
  b.transition(s0, s0, 2, "a", 2);  // a suspension of the same rank: never tested
  b.transition(s0, s1, 0, "w", 1, {"emit TW"});
  EXPECT_EQ(run(b, {"", "a w"}), std::vector<String>({"BODY", "BODY TW"}));
  EXPECT_EQ(run(b, {"", "a"}), std::vector<String>({"BODY", "TS"}));
}

TEST(SimulateSemantics, TwoEnabledTransitionsAtOnePriorityAreReported) {
  Chart_builder b;
  b.input("a");
  b.input("b");
  int s0 = b.star("S0");
  int s1 = b.star("S1");
  int s2 = b.star("S2");
  b.transition(-1, s0, 1, "");
  b.transition(s0, s1, 1, "a", 1);
  b.transition(s0, s2, 1, "b", 1);
  EXPECT_EQ(run(b, {"", "a b"}),
            std::vector<String>({"", "error: non-determinism in star S0: transition 1 "
                                         "(S0 -> S1) and transition 2 (S0 -> S2) are both enabled"}));
  // The same pair with different priorities is deterministic.
  b.transitions.back().modif_priorite(2);
  EXPECT_EQ(run(b, {"", "a b"}), std::vector<String>({"", ""}));
}

TEST(SimulateSemantics, FinalTransitionAndFinalStarTerminate) {
  // A run is not needed: a final star or a final transition ends the
  // component, which then stays silent.
  Chart_builder b;
  b.input("go");
  b.output("O");
  int s0 = b.star("S0", false, {"emit O"});
  b.transition(-1, s0, 1, "");
  b.transition(s0, -1, 0, "go");
  auto doc = b.build();
  zsim::Simulator sim;
  String error;
  ASSERT_TRUE(sim.load(*doc, ".", error)) << error;
  EXPECT_EQ(replay(sim, {"", "go", ""}), std::vector<String>({"O", "O", ""}));
  zsim::Reaction r = sim.react({});
  EXPECT_EQ(r.active_stars, std::vector<int>({-1}));
  EXPECT_EQ(r.states, "[0:]");
}

TEST(SimulateSemantics, ExpressionLanguage) {
  const struct {
    const char *action;     // on the transition taken at instant 2
    const char *condition;  // of that transition
    const char *outputs;    // at instant 2, or the error
  } cases[] = {
      {"emit N(2 + 3 * 4)", "", "N(14)"},
      {"emit N((2 + 3) * 4 - -1)", "", "N(21)"},
      {"emit N(7 / 2); emit O", "", "O N(3)"},
      {"emit N(7 mod 3)", "", "N(1)"},
      {"emit N(K * 2)", "", "N(20)"},                       // a constant
      {"x := 4; x := x + 1; emit N(x)", "", "N(5)"},       // assignments seen at once
      {"emit N(?V + 1)", "", "N(8)"},                      // value of a valued input
      {"emit N(V)", "", "N(7)"},                           // a valued name is its value
      {"O", "", "O"},                                      // bare name: emission
      {"emit O", "V > 6 and a", "O"},                      // value test
      {"emit O", "V >= 8", ""},
      {"emit O", "V == 7 && not a", ""},
      {"emit O", "(V != 7) or K = 10", "O"},
      {"emit O", "a and not b", "O"},                      // condition language
      {"emit O", "[a or b] & !b", "O"},
      {"emit O", "a xor 1", ""},
      {"emit N(1 / 0)", "", "error: transition 1 (S0 -> S1): cannot perform action "
                            "\"emit N(1 / 0)\": division by zero"},
      {"emit N(a + 1)", "", "error: transition 1 (S0 -> S1): cannot perform action "
                            "\"emit N(a + 1)\": type error: arithmetic on a boolean"},
      {"emit O", "V + 1 > true", "error: transition 1 (S0 -> S1): cannot evaluate condition "
                                 "\"V + 1 > true\": type error: arithmetic on a boolean"},
      {"emit N(9223372036854775807 + 1)", "", "error: transition 1 (S0 -> S1): cannot perform "
                                              "action \"emit N(9223372036854775807 + 1)\": "
                                              "integer overflow"},
  };
  for (const auto &c : cases) {
    Chart_builder b;
    b.input("a");
    b.input("b");
    b.input("V", "integer");
    b.output("O");
    b.output("N", "integer");
    b.variable("x");
    b.constant("K", "integer", "10");
    int s0 = b.star("S0");
    int s1 = b.star("S1");
    b.transition(-1, s0, 1, "");
    b.transition(s0, s1, 1, c.condition, 0, {c.action});
    std::vector<String> got = run(b, {"", "a V=7"});
    ASSERT_EQ(got.size(), 2u) << c.action << " / " << got[0];
    EXPECT_EQ(got[1], c.outputs) << c.action << " / " << c.condition;
  }
}

TEST(SimulateSemantics, TextsThatCannotBeEvaluatedAreReportedAtLoad) {
  const struct {
    const char *condition;
    const char *action;
    const char *error;
  } cases[] = {
      {"zz", "", "transition 1 (S0 -> S1): cannot evaluate condition \"zz\": unknown signal \"zz\""},
      {"a b", "", "transition 1 (S0 -> S1): cannot evaluate condition \"a b\": syntax error"},
      {"a ", "", "transition 1 (S0 -> S1): cannot evaluate condition \"a \": syntax error"},
      {"(a", "", "transition 1 (S0 -> S1): cannot evaluate condition \"(a\": syntax error"},
      {"< 2 > a", "", "transition 1 (S0 -> S1): cannot evaluate condition \"< 2 > a\": "
                      "unexpected \"<\""},
      {"a # b", "", "transition 1 (S0 -> S1): cannot evaluate condition \"a # b\": "
                    "unexpected character \"#\""},
      {"a", "emit Q", "transition 1 (S0 -> S1): cannot evaluate action \"emit Q\": "
                      "unknown signal \"Q\""},
      {"a", "emit a", "transition 1 (S0 -> S1): cannot emit \"a\", which is not an output or "
                      "a local"},
      {"a", "emit N", "transition 1 (S0 -> S1): cannot evaluate action \"emit N\": signal \"N\" "
                      "needs a value"},
      {"a", "emit O(1)", "transition 1 (S0 -> S1): cannot evaluate action \"emit O(1)\": "
                         "signal \"O\" carries no value"},
      {"a", "y := 1", "transition 1 (S0 -> S1): cannot evaluate action \"y := 1\": \"y\" is not "
                      "a variable"},
      {"a", "call(1)", "transition 1 (S0 -> S1): cannot evaluate action \"call(1)\": unknown "
                       "signal \"call\""},
  };
  // Nesting is bounded in both languages instead of exhausting the stack.
  String chain = "a", sum = "V > 1";
  for (int i = 0; i < 5000; ++i) {
    chain += " or a";
    sum += " + 1";
  }
  for (const String &deep : {String(100000, '(') + "a" + String(100000, ')'),
                             String(100000, '!') + "a", String(100000, '~') + "a", chain, sum}) {
    Chart_builder b;
    b.input("a");
    b.input("V", "integer");
    int s0 = b.star("S0");
    b.transition(-1, s0, 1, "");
    b.transition(s0, s0, 1, deep);
    EXPECT_NE(load_error(b).find(": expression nested too deeply"), String::npos);
  }
  {
    Chart_builder b;
    b.output("N", "integer");
    int s0 = b.star("S0", false, {"emit N(" + String(100000, '-') + "1)"});
    b.transition(-1, s0, 1, "");
    EXPECT_NE(load_error(b).find(": expression nested too deeply"), String::npos);
  }
  for (const auto &c : cases) {
    Chart_builder b;
    b.input("a");
    b.output("O");
    b.output("N", "integer");
    int s0 = b.star("S0");
    int s1 = b.star("S1");
    b.transition(-1, s0, 1, "");
    if (*c.action)
      b.transition(s0, s1, 1, c.condition, 0, {c.action});
    else
      b.transition(s0, s1, 1, c.condition);
    EXPECT_EQ(load_error(b), c.error) << c.condition << " / " << c.action;
  }
}

TEST(SimulateSemantics, ComponentWithoutInitialTransitionIsReported) {
  Chart_builder b;
  b.star("Lonely");
  EXPECT_EQ(load_error(b), "component 0 (star Lonely): no initial transition");
  Chart_builder none;
  none.kind = -1;
  EXPECT_EQ(load_error(none), "chart \"m\" has no model kind");
}

TEST(SimulateSemantics, ConcurrentWritesOfOneVariableAreReported) {
  Chart_builder b;
  b.variable("x");
  int s0 = b.star("S0", false, {"x := 1"});
  int t0 = b.star("T0", false, {"x := 2"});
  b.transition(-1, s0, 1, "");
  b.transition(-1, t0, 1, "");
  EXPECT_EQ(run(b, {""}),
            std::vector<String>({"error: star T0: cannot perform action \"x := 2\": variable "
                                 "\"x\" is used by concurrent components in one instant"}));
}

TEST(SimulateSemantics, ValuedSignalEmittedTwiceMustAgree) {
  Chart_builder b;
  b.output("N", "integer");
  int s0 = b.star("S0", false, {"emit N(1)"});
  int t0 = b.star("T0", false, {"emit N(1)"});
  b.transition(-1, s0, 1, "");
  b.transition(-1, t0, 1, "");
  EXPECT_EQ(run(b, {""}), std::vector<String>({"N(1)"}));
  b.actions.back() = "emit N(2)";
  EXPECT_EQ(run(b, {""}),
            std::vector<String>({"error: star T0: cannot perform action \"emit N(2)\": signal "
                                 "\"N\" emitted twice with different values"}));
}

TEST(SimulateSemantics, ValueIsReadOnlyOnceNothingCanEmitItAnyMore) {
  // T reads ?L while S emits it: the reader waits for the writer, whatever
  // the component order.
  Chart_builder b;
  b.local("L", "integer");
  b.output("N", "integer");
  b.input("go");
  int t0 = b.star("T0");
  int t1 = b.star("T1");
  int s0 = b.star("S0");
  int s1 = b.star("S1");
  b.transition(-1, t0, 1, "");
  b.transition(t0, t1, 1, "go", 0, {"emit N(?L * 2)"});
  b.transition(-1, s0, 1, "");
  b.transition(s0, s1, 1, "go", 0, {"emit L(21)"});
  EXPECT_EQ(run(b, {"", "go"}), std::vector<String>({"", "N(42)"}));
}

TEST(SimulateSemantics, PreSignalsHoldThePreviousInstant) {
  Chart_builder b;
  b.kind = 2;
  b.input("I");
  b.input("V", "integer");
  b.output("O");
  b.output("N", "integer");
  b.constant("C", "integer", "5");
  b.pres.emplace_back("PI", "I");
  b.pres.emplace_back("PV", "V", "C");
  int s0 = b.star("S0", false, {"emit N(?PV)"});
  b.transition(-1, s0, 1, "");
  b.transition(s0, s0, 1, "PI", 0, {"emit O"});
  // The first instant reads the initial constant; then each instant sees
  // the previous one's presence of I and value of V.
  EXPECT_EQ(run(b, {"I V=1", "V=2", "I", ""}),
            std::vector<String>({"N(5)", "O N(1)", "N(2)", "O N(2)"}));
}

TEST(SimulateSemantics, TraceLineErrors) {
  Chart_builder b;
  b.input("a");
  b.input("V", "integer");
  b.star("S0");
  b.transition(-1, 0, 1, "");
  const struct {
    const char *line;
    const char *error;
  } cases[] = {
      {"a Z", "unknown input \"Z\""},
      {"a=1", "input \"a\" carries no value"},
      {"V", "input \"V\" needs a value"},
      {"V=x1", "bad value for input \"V\": \"x1\""},
      {"V=", "bad value for input \"V\": \"\""},
      {"=3", "bad entry \"=3\""},
      {"a a", "input \"a\" given twice"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(run(b, {c.line}), std::vector<String>({String("error: ") + c.error})) << c.line;
  EXPECT_EQ(run(b, {"  a \t V=-12 "}), std::vector<String>({""}));
}

// ---------------------------------------------------------------------------
// Charts on which the simulator once went wrong, each with the sound answer.

// Runs chart, whose runs are the charts in subs (module name, file name,
// chart), written beside it.
std::vector<String> run_with(const Chart_builder &chart,
                             const std::vector<std::pair<String, Chart_builder>> &subs,
                             const std::vector<String> &lines) {
  test_support::TempDir dir;
  for (const auto &sub : subs)
    if (!sub.second.build()->put_znt(dir.file(sub.first + ".znt"), sub.first))
      return {"cannot write " + sub.first};
  auto doc = chart.build();
  zsim::Simulator sim;
  String error;
  if (!sim.load(*doc, dir.path(), error)) return {"load: " + error};
  return replay(sim, lines);
}

TEST(SimulateMends, NumberedPrioritiesRankBeforeTheDefaultUpToIntMax) {
  for (int priority : {10, 1000, 1500, INT_MAX}) {
    Chart_builder b;
    b.input("A");
    b.output("N");
    b.output("D");
    int p = b.star("P");
    b.transition(-1, p, 1, "");
    b.transition(p, p, 0, "A", priority, {"emit N"});
    b.transition(p, p, 0, "A", -1, {"emit D"});
    EXPECT_EQ(run(b, {"", "A"}), std::vector<String>({"", "N"})) << priority;
  }
}

// The run of a star: S0 reads its local L's value and its pre PL's
// presence at its first instant; I moves it to S1, emitting L(5).
Chart_builder fresh_run() {
  Chart_builder r;
  r.input("I");
  r.output("O", "integer");
  r.output("Q");
  r.local("L", "integer");
  r.pres.emplace_back("PL", "L");
  int s0 = r.star("S0", false, {"emit O(?L)"});
  int s1 = r.star("S1", false, {"emit O(?L)"});
  int stale = r.star("Stale", false, {"emit Q"});
  r.transition(-1, s0, 1, "not PL");
  r.transition(-1, stale, 1, "PL");
  r.transition(s0, s1, 1, "I", 0, {"emit L(5)"});
  r.transition(stale, s0, 1, "0");  // one component
  return r;
}

TEST(SimulateMends, ARunStartedAgainIsFresh) {
  // Each entry of W (R: a strong self-loop) starts the run with L absent at
  // 0 and PL absent, whatever the previous run did.
  Chart_builder b;
  b.input("I");
  b.input("R");
  b.output("O", "integer");
  b.output("Q");
  int w = b.star_with_run("W", b.run("Sub", "sub"));
  b.transition(-1, w, 1, "");
  b.transition(w, w, 1, "R");
  EXPECT_EQ(run_with(b, {{"sub", fresh_run()}}, {"", "I", "R", ""}),
            std::vector<String>({"O(0)", "O(5)", "O(0)", "O(0)"}));
}

TEST(SimulateMends, EachEntryOfAStarGivesItsRunsLocalsANewIncarnation) {
  // A weak self-loop: the old run's last reaction emits L(2), the new run's
  // first emits L(1); each reads its own L.
  Chart_builder r;
  r.input("I");
  r.output("A", "integer");
  r.output("B", "integer");
  r.local("L", "integer");
  int s0 = r.star("S0", false, {"emit L(1); emit A(?L)"});
  int s1 = r.star("S1", false, {"emit L(2); emit B(?L)"});
  r.transition(-1, s0, 1, "");
  r.transition(s0, s1, 1, "I");
  Chart_builder b;
  b.input("I");
  b.input("R");
  b.output("A", "integer");
  b.output("B", "integer");
  int w = b.star_with_run("W", b.run("Sub", "sub"));
  b.transition(-1, w, 1, "");
  b.transition(w, w, 0, "R");
  EXPECT_EQ(run_with(b, {{"sub", r}}, {"", "I", "R", ""}),
            std::vector<String>({"A(1)", "B(2)", "A(1) B(2)", "A(1)"}));
}

// A run that never terminates: one normal star.
Chart_builder endless_run() {
  Chart_builder r;
  int s0 = r.star("S0");
  r.transition(-1, s0, 1, "");
  return r;
}

TEST(SimulateMends, NormalTerminationShadowsOnlyWhenEnabled) {
  // An unlabelled normal termination of priority 0 ("No priority") leaves R
  // of priority 1 free to abort while the run has not terminated.
  Chart_builder b;
  b.input("R");
  b.output("O");
  int w = b.star_with_run("W", b.run("Sub", "sub"));
  int x = b.star("X", false, {"emit O"});
  int done = b.star("Done");
  b.transition(-1, w, 1, "");
  b.transition(w, done, 3, "", 0);
  b.transition(w, x, 1, "R", 1);
  EXPECT_EQ(run_with(b, {{"sub", endless_run()}}, {"", "R"}), std::vector<String>({"", "O"}));
}

TEST(SimulateMends, WhatCanStillBeEmittedIsDecidedPerTest) {
  {
    // X0's strong test on M waits, but the weak transition on a, of a
    // better rank, already holds: the strong one is dead and cannot emit L,
    // so L is absent, M too, and the weak one is taken.
    Chart_builder b;
    b.input("a");
    b.local("L");
    b.local("M");
    b.output("O");
    int x0 = b.star("X0");
    int x1 = b.star("X1");
    int x2 = b.star("X2", false, {"emit O"});
    int y0 = b.star("Y0");
    int y1 = b.star("Y1", false, {"emit M"});
    b.transition(-1, x0, 1, "");
    b.transition(x0, x1, 1, "M", 2, {"emit L"});
    b.transition(x0, x2, 0, "a", 1);
    b.transition(-1, y0, 1, "");
    b.transition(y0, y1, 1, "L");
    EXPECT_EQ(run(b, {"", "a"}), std::vector<String>({"", "O"}));
  }
  {
    // The normal termination of W would emit L, but its run cannot
    // terminate in this instant: L is absent, Y takes "not L" and emits M,
    // which lets W's weak transition go.
    Chart_builder b;
    b.local("L");
    b.local("M");
    b.output("O");
    b.output("P");
    int w = b.star_with_run("W", b.run("Sub", "sub"));
    int done = b.star("Done");
    int w1 = b.star("W1", false, {"emit P"});
    int y0 = b.star("Y0");
    int y1 = b.star("Y1");
    int y2 = b.star("Y2", false, {"emit O"});
    b.transition(-1, w, 1, "");
    b.transition(w, done, 3, "", 2, {"emit L"});
    b.transition(w, w1, 0, "M", 1);
    b.transition(-1, y0, 1, "");
    b.transition(y0, y1, 1, "L");
    b.transition(y0, y2, 1, "not L", 0, {"emit M"});
    EXPECT_EQ(run_with(b, {{"sub", endless_run()}}, {"", ""}),
              std::vector<String>({"", "O P"}));
  }
}

TEST(SimulateMends, ATerminatedComponentDoesNothing) {
  // The final star's action is performed when it is entered, never again.
  Chart_builder b;
  b.input("go");
  b.output("Done");
  int s0 = b.star("S0");
  int f = b.star("F", true, {"emit Done"});
  b.transition(-1, s0, 1, "");
  b.transition(s0, f, 1, "go");
  b.transition(f, s0, 1, "go");  // leaves a final star: never taken
  EXPECT_EQ(run(b, {"", "go", "", "go"}), std::vector<String>({"", "Done", "", ""}));
}

}  // namespace
