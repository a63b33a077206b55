// The verifier against an explicit breadth-first exploration through the
// simulator, on random charts, flat and with runs, with pure signals, pres,
// suspensions, final stars, normal terminations, empty conditions and
// boolean variables: the same number of reachable states, the same
// unreachable stars, the same transitions never taken, the same outputs
// never emitted. And every trace the verifier gives replays in the
// simulator to the stated instant.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "chartfile/parse_znt.h"
#include "random_chart.h"
#include "test_support.h"
#include "simulate/simulator.h"
#include "verify/verify.h"

namespace zver {
// Elements print as INSTANCE:IDENT in failures.
void PrintTo(const Element &e, std::ostream *os) { *os << e.instance << ":" << e.ident; }
}  // namespace zver

namespace {

// The control state at the end of an instant as the simulator shows it, for
// every instance of the run tree: whether it runs and, when it does, the
// current star of each of its components, for each of its pres whether the
// signal it follows was present, and the values of its variables (booleans
// alone in these charts). A run that does not run adds nothing.
struct explicit_result {
  size_t states = 0;
  std::set<zver::Element> active, taken;
  std::set<String> emitted;
};

std::vector<zsim::Input_event> events_of(int bits, int inputs) {
  std::vector<zsim::Input_event> e;
  for (int i = 0; i < inputs; ++i)
    if ((bits >> i) & 1) {
      zsim::Input_event ev;
      ev.input = i;
      e.push_back(ev);
    }
  return e;
}

explicit_result explore(zsim::Simulator &sim) {
  const int inputs = sim.input_count();
  using key = std::vector<int>;
  std::map<key, std::vector<int>> seen;  // state -> input bits of a path to it
  std::vector<std::vector<int>> frontier = {{}};
  explicit_result r;
  while (!frontier.empty()) {
    std::vector<std::vector<int>> next;
    for (const std::vector<int> &path : frontier) {
      for (int bits = 0; bits < (1 << inputs); ++bits) {
        sim.reset();
        for (int b : path) sim.react(events_of(b, inputs));
        const zsim::Reaction re = sim.react(events_of(bits, inputs));
        if (!re.ok) continue;
        key k;
        for (size_t i = 0; i < re.instances.size(); ++i) {
          const zsim::Reaction::Instance_state &in = re.instances[i];
          const int instance = static_cast<int>(i);
          for (int t : in.fired) r.taken.insert({instance, t});
          k.push_back(in.active);
          if (!in.active) continue;
          for (int s : in.stars) {
            k.push_back(s);
            if (s >= 0) r.active.insert({instance, s});
          }
          for (char p : in.pres_next) k.push_back(p);
          for (int64_t v : in.variables) k.push_back(static_cast<int>(v));
        }
        for (const String &o : re.outputs) r.emitted.insert(o);
        if (seen.count(k)) continue;
        std::vector<int> longer = path;
        longer.push_back(bits);
        seen[k] = longer;
        next.push_back(longer);
      }
    }
    frontier = next;
  }
  r.states = seen.size();
  return r;
}

bool pres_follow_only_visible(const random_chart::Chart &c) {
  for (const random_chart::Pre &p : c.pres)
    if (c.signals[static_cast<size_t>(p.signal)].kind == random_chart::local) return false;
  return true;
}

// What the explicit exploration finds, compared with the verifier's
// findings; every trace the verifier gives must replay. Returns the number
// of traces replayed.
int compare(zsim::Simulator &sim, const explicit_result &e, const zver::Result &v) {
  const zsem::Compiled_chart &cc = *sim.compiled();
  EXPECT_EQ(v.reachable, std::to_string(e.states));
  std::set<zver::Element> unreachable, never_taken;
  std::set<String> never_emitted;
  for (size_t i = 0; i < cc.instances.size(); ++i) {
    const zsem::Module &mod = cc.module_of(cc.instances[i]);
    for (size_t s = 0; s < mod.stars.size(); ++s)
      if (!e.active.count({static_cast<int>(i), static_cast<int>(s)}))
        unreachable.insert({static_cast<int>(i), static_cast<int>(s)});
    for (size_t t = 0; t < mod.transitions.size(); ++t)
      if (!e.taken.count({static_cast<int>(i), static_cast<int>(t)}))
        never_taken.insert({static_cast<int>(i), static_cast<int>(t)});
  }
  const zsem::Module &mod = cc.top();
  for (int slot : mod.outputs)
    if (!e.emitted.count(mod.signals[static_cast<size_t>(slot)].name))
      never_emitted.insert(mod.signals[static_cast<size_t>(slot)].name);
  EXPECT_EQ(std::set<zver::Element>(v.unreachable_stars.begin(), v.unreachable_stars.end()), unreachable);
  EXPECT_EQ(std::set<zver::Element>(v.never_taken.begin(), v.never_taken.end()), never_taken);
  std::set<String> verify_never_emitted;
  for (int slot : v.never_emitted) verify_never_emitted.insert(mod.signals[static_cast<size_t>(slot)].name);
  EXPECT_EQ(verify_never_emitted, never_emitted);
  // Every trace replays: an error's stops on its last instant, a
  // property's runs to its end.
  zver::Result replayed = v;
  zver::mark_reproduced(sim, replayed);
  int traces = 0;
  for (const zver::Finding &f : replayed.findings) {
    if (f.kind == zver::Finding::property && !f.found) continue;
    ++traces;
    EXPECT_TRUE(f.reproduced) << f.what << " line " << f.line;
  }
  return traces;
}

void compare_on_random_charts(const random_chart::Options &o, unsigned seed) {
  std::mt19937 rng(seed);
  int compared = 0, traces = 0;
  for (int round = 0; compared < 300; ++round) {
    ASSERT_LT(round, 3000);
    const random_chart::Chart c = random_chart::random_chart(rng, o);
    if (!pres_follow_only_visible(c)) continue;
    const auto doc = random_chart::build(c);
    zsim::Simulator sim;
    String error;
    if (!sim.load(*doc, ".", error)) continue;
    SCOPED_TRACE("round " + std::to_string(round));
    const zver::Result v = zver::verify(*sim.compiled(), "never 0\nreachable 1\n", "p");
    ASSERT_TRUE(v.error.empty()) << v.error;
    ASSERT_FALSE(v.data_abstracted);
    ++compared;
    traces += compare(sim, explore(sim), v);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(traces, 300);
}

random_chart::Options pure_options() {
  random_chart::Options o;
  o.pure_inputs = 2;
  o.valued_inputs = o.valued_outputs = o.valued_locals = 0;
  o.variables = 0;
  o.value_tests = false;
  o.components = 3;
  o.stars = 4;
  return o;
}

TEST(VerifyDifferential, ReachableStatesAndFindingsMatchTheSimulator) {
  compare_on_random_charts(pure_options(), 22);
}

// Boolean variables are state bits: assignments from constants and other
// booleans, value tests "b == ..." and "b != ..." decided exactly.
TEST(VerifyDifferential, BooleanVariablesMatchTheSimulator) {
  random_chart::Options o = pure_options();
  o.bool_variables = 2;
  compare_on_random_charts(o, 23);
}

// Star actions assign booleans too: the strong and suspension tests read
// the value the instant began with, the weak and normal termination tests
// the value after the body's actions.
TEST(VerifyDifferential, BooleansThatStarActionsAssignMatchTheSimulator) {
  random_chart::Options o = pure_options();
  o.bool_variables = 2;
  o.star_bool_assigns = true;
  compare_on_random_charts(o, 27);
}

// A hand-made chart: input a, output O, local L, boolean b; stars and
// transitions added in order (transition kinds: 0 weak, 1 strong, 2
// suspension).
struct Hand {
  random_chart::Chart c;
  Hand() {
    c.module = c.file = "hand";
    c.signals = {{"a", random_chart::input, false}, {"O", random_chart::output, false},
                 {"L", random_chart::local, false}};
    c.variables = {"b"};
    c.variable_is_bool = {true};
  }
  int star(const char *name, std::vector<random_chart::Stmt> actions = {}) {
    random_chart::Star s;
    s.name = name;
    s.actions = std::move(actions);
    c.stars.push_back(s);
    return static_cast<int>(c.stars.size()) - 1;
  }
  void go(int from, int to, int kind, int priority, const char *condition,
          std::vector<random_chart::Stmt> actions = {}) {
    random_chart::Transition t;
    t.source = from;
    t.target = to;
    t.kind = kind;
    t.priority = priority;
    t.text = condition;
    t.empty = t.text.empty();
    t.actions = std::move(actions);
    c.transitions.push_back(t);
  }
};

random_chart::Stmt emit(int signal) {
  random_chart::Stmt s;
  s.target = signal;
  return s;
}

enum Assign_b { b_false, b_true, b_toggle };  // b := false, b := true, b := not b

random_chart::Stmt assign_b(Assign_b how) {
  random_chart::Stmt s;
  s.kind = random_chart::Stmt::assign;
  const random_chart::Expr b = random_chart::detail::leaf(random_chart::Expr::variable);
  s.value = how == b_toggle ? random_chart::detail::node(random_chart::Expr::no, {b})
                            : random_chart::detail::leaf(how == b_true ? random_chart::Expr::tru
                                                                       : random_chart::Expr::fls);
  return s;
}

// Which value of b each test reads, as the simulator reads it; and when a
// signal that a weak test may emit is found absent.
TEST(VerifyDifferential, StarActionsChangeWhatTheLaterTestsRead) {
  enum { a, O, L };
  enum { weak, strong, suspension };
  struct Case {
    const char *what;
    Hand chart;
    const char *star;  // whose reachability is expected
    bool reachable, causality;
  };
  std::vector<Case> cases;
  {
    // S sets b to false whenever its body reacts; a suspension sets it to
    // true. The weak test reads false: U is never reached.
    Hand h;
    const int s = h.star("S", {assign_b(b_false)}), u = h.star("U");
    h.go(-1, s, strong, -1, "");
    h.go(s, s, suspension, 0, "a", {assign_b(b_true)});
    h.go(s, u, weak, 1, "b == true", {emit(O)});
    cases.push_back({"the weak test reads the value after the body", h, "U", false, false});
  }
  {
    // The first instant assigns b true on the initial transition, then
    // false entering S: the strong test of the second instant reads false.
    Hand h;
    const int s = h.star("S", {assign_b(b_false)}), u = h.star("U");
    h.go(-1, s, strong, -1, "", {assign_b(b_true)});
    h.go(s, u, strong, 0, "b == true", {emit(O)});
    cases.push_back({"the initial transition's actions come before its target's", h, "U", false, false});
  }
  {
    // The same with a strong transition: it reads true after a suspension.
    Hand h;
    const int s = h.star("S", {assign_b(b_false)}), u = h.star("U");
    h.go(-1, s, strong, -1, "");
    h.go(s, s, suspension, 0, "a", {assign_b(b_true)});
    h.go(s, u, strong, 1, "b == true", {emit(O)});
    cases.push_back({"the strong test reads the value the instant began with", h, "U", true, false});
  }
  // A0 emits L on a. S flips b and leaves for T on `leave`, a test of L;
  // its weak test on b emits O.
  auto waiting_on_l = [&](const char *leave) {
    Hand h;
    const int a0 = h.star("A0");
    h.go(-1, a0, strong, -1, "");
    h.go(a0, a0, strong, -1, "a", {emit(L)});
    const int s = h.star("S", {assign_b(b_toggle)}), t = h.star("T");
    h.go(-1, s, strong, -1, "");
    h.go(s, t, strong, 0, leave);
    h.go(s, s, weak, 1, "b == true", {emit(O)});
    return h;
  };
  // On "not L": with a, L is emitted before anything is found absent: the
  // body flips b to true and O is emitted without error.
  cases.push_back({"nothing is found absent while a test can still be decided", waiting_on_l("not L"), "T",
                   true, false});
  // On L: without a, the simulator finds L and O absent while S waits,
  // reading its weak test at the value b began with (false); the body then
  // flips b and the weak test emits O: a causality error.
  cases.push_back({"what a waiting star's weak test may emit reads the old value", waiting_on_l("L"), "T", true,
                   true});
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    const auto doc = random_chart::build(k.chart.c);
    zsim::Simulator sim;
    String error;
    ASSERT_TRUE(sim.load(*doc, ".", error)) << error;
    const zver::Result v = zver::verify(*sim.compiled(), "", "p");
    ASSERT_TRUE(v.error.empty()) << v.error;
    EXPECT_FALSE(v.data_abstracted);
    compare(sim, explore(sim), v);
    int star = -1;
    for (size_t i = 0; i < k.chart.c.stars.size(); ++i)
      if (k.chart.c.stars[i].name == k.star) star = static_cast<int>(i);
    const bool unreachable = std::count(v.unreachable_stars.begin(), v.unreachable_stars.end(),
                                        zver::Element{0, star}) > 0;
    EXPECT_EQ(!unreachable, k.reachable);
    bool causality = false;
    for (const zver::Finding &f : v.findings) causality |= f.kind == zver::Finding::causality;
    EXPECT_EQ(causality, k.causality);
  }
}

// Three levels: W runs R, whose star S (b := not b) runs Q. In the second
// instant S's strong test reads b false, its body sets it true, and Q waits
// on the local L that W's normal termination emits once R has terminated.
// While Q waits, the simulator still counts S's strong transition to R's
// final star as a way for R to end, at the value after S's actions: L stays
// undecided, a causality error.
TEST(VerifyDifferential, AStarWhoseRunReactsReadsItsStrongTestsAfterItsActions) {
  using random_chart::Chart;
  using random_chart::Star;
  using random_chart::Transition;
  auto transition = [](int from, int to, const char *condition) {
    Transition t;
    t.source = from;
    t.target = to;
    t.text = condition;
    t.empty = t.text.empty();
    return t;
  };
  auto star = [](const char *name, bool final = false) {
    Star s;
    s.name = name;
    s.final = final;
    return s;
  };
  Chart q;
  q.module = "Q";
  q.file = "q";
  q.signals = {{"i", random_chart::input, false}, {"q", random_chart::output, false}};
  q.formals = {0, 1};
  q.stars = {star("X"), star("Y")};
  q.transitions = {transition(-1, 0, ""), transition(0, 1, "not i")};
  Chart r;
  r.module = "R";
  r.file = "r";
  r.signals = {{"k", random_chart::input, false}, {"p", random_chart::output, false}};
  r.formals = {0, 1};
  r.variables = {"b"};
  r.variable_is_bool = {true};
  r.stars = {star("S"), star("F", true)};
  r.stars[0].actions = {assign_b(b_toggle)};
  r.stars[0].run = 0;
  r.stars[0].binding = {0, 1};
  r.runs = {q};
  r.transitions = {transition(-1, 0, ""), transition(0, 1, "b == true")};
  r.transitions[0].actions = {assign_b(b_true)};
  Hand top;
  const int w = top.star("W"), v = top.star("V");
  top.c.stars[static_cast<size_t>(w)].run = 0;
  top.c.stars[static_cast<size_t>(w)].binding = {2, 1};  // k: L, p: O
  top.c.runs = {r};
  top.go(-1, w, 1, -1, "");
  top.go(w, v, zsem::normal_termination, -1, "", {emit(2)});
  test_support::TempDir dir;
  ASSERT_FALSE(random_chart::write(top.c, dir.path()).empty());
  const auto doc = random_chart::build(top.c);
  zsim::Simulator sim;
  String error;
  ASSERT_TRUE(sim.load(*doc, dir.path(), error)) << error;
  ASSERT_EQ(sim.compiled()->instances.size(), 3u);
  const zver::Result v_result = zver::verify(*sim.compiled(), "", "p");
  ASSERT_TRUE(v_result.error.empty()) << v_result.error;
  EXPECT_FALSE(v_result.data_abstracted);
  compare(sim, explore(sim), v_result);
  ASSERT_EQ(v_result.findings.size(), 1u);
  EXPECT_EQ(v_result.findings[0].kind, zver::Finding::causality);
  EXPECT_EQ(v_result.findings[0].trace.size(), 2u);
}

// A boolean variable is followed when one component alone reads and writes
// it, in its transitions' or its stars' actions; one that two components
// share is not: the report says the data is abstracted.
TEST(VerifyDifferential, BooleanVariablesNotFollowedAreAbstracted) {
  random_chart::Options o = pure_options();
  o.bool_variables = 1;
  o.components = 1;
  std::mt19937 rng(5);
  const random_chart::Chart base = random_chart::random_chart(rng, o);
  random_chart::Stmt assign_true;
  assign_true.kind = random_chart::Stmt::assign;
  assign_true.target = 0;  // the variable
  assign_true.value.op = random_chart::Expr::tru;
  enum Where { transition, star, other_component };
  struct Case {
    const char *what;
    Where where;
    bool abstracted;
  };
  for (const Case &k : {Case{"follows", transition, false}, Case{"star action", star, false},
                        Case{"two components", other_component, true}}) {
    SCOPED_TRACE(k.what);
    random_chart::Chart c = base;
    if (k.where == star) {
      c.stars[0].actions.push_back(assign_true);
    } else if (k.where == transition) {
      c.transitions[0].actions.push_back(assign_true);
    } else {
      // A star of its own, entered by an initial transition assigning the
      // variable: a second component.
      random_chart::Star lone;
      lone.name = "Lone";
      c.stars.push_back(lone);
      random_chart::Transition enter;
      enter.target = static_cast<int>(c.stars.size()) - 1;
      enter.empty = true;
      enter.actions.push_back(assign_true);
      c.transitions.push_back(enter);
      c.transitions[0].actions.push_back(assign_true);
    }
    const auto doc = random_chart::build(c);
    zsim::Simulator sim;
    String error;
    ASSERT_TRUE(sim.load(*doc, ".", error)) << error;
    ASSERT_EQ(sim.compiled()->top().components.size(), k.where == other_component ? 2u : 1u);
    const zver::Result v = zver::verify(*sim.compiled(), "", "p");
    ASSERT_TRUE(v.error.empty()) << v.error;
    EXPECT_EQ(v.data_abstracted, k.abstracted);
  }
}

}  // namespace

namespace {

// More final stars in a run chart, so that runs terminate; and a normal
// termination on some stars holding a run, unconditioned or on an input, to
// the star itself or to a target of one of its transitions.
void end_runs_often(std::mt19937 &rng, random_chart::Chart &c) {
  for (random_chart::Chart &run : c.runs) {
    for (size_t s = 1; s < run.stars.size(); ++s)
      if (rng() % 2 == 0) run.stars[s].final = true;
    end_runs_often(rng, run);
  }
  for (size_t s = 0; s < c.stars.size(); ++s) {
    if (c.stars[s].run < 0 || rng() % 2) continue;
    random_chart::Transition t;
    t.source = t.target = static_cast<int>(s);
    for (const random_chart::Transition &u : c.transitions)
      if (u.source == t.source && rng() % 2) t.target = u.target;
    t.kind = zsem::normal_termination;
    t.priority = static_cast<int>(rng() % 3) - 1;
    t.empty = rng() % 2;
    t.condition.op = random_chart::Expr::present;  // the first signal
    t.text = c.signals.front().name;
    c.transitions.push_back(t);
  }
}

// A third level: each run chart gets a run of its own (a fresh run chart,
// its inputs and outputs renamed to the run chart's signals) on some of its
// stars.
void nest_runs(std::mt19937 &rng, const random_chart::Options &o, random_chart::Chart &c) {
  int index = static_cast<int>(c.runs.size());
  for (random_chart::Chart &mid : c.runs) {
    random_chart::Chart leaf = random_chart::detail::random_run_chart(rng, o, index++);
    for (random_chart::Star &st : mid.stars) {
      if (st.final || rng() % 2) continue;
      st.run = 0;
      for (int f : leaf.formals) {
        const bool in = leaf.signals[static_cast<size_t>(f)].kind == random_chart::input;
        const std::vector<int> actual = random_chart::detail::signals_where(
            mid, false, in ? std::vector<random_chart::Sig_kind>{random_chart::input, random_chart::local}
                           : std::vector<random_chart::Sig_kind>{random_chart::output, random_chart::local});
        st.binding.push_back(random_chart::detail::pick(rng, actual));
      }
    }
    mid.runs = {leaf};
  }
}

struct Runs_case {
  const char *what;
  int components, bool_variables;
  bool three_levels;
  unsigned seed;
  int with_runs;  // at least this many charts start a run (a run in a run)
  bool star_bool_assigns = false;
};

// Charts whose stars hold runs of two run charts (their own locals and pres,
// inputs and outputs renamed to the chart's signals), started fresh on each
// entry, killed on leaving, suspended with their star, ended by normal
// termination when all their components have terminated.
void compare_with_runs(const Runs_case &k) {
  SCOPED_TRACE(k.what);
  random_chart::Options o = pure_options();
  o.runs = 2;
  o.run_valued = false;
  o.components = k.components;
  o.bool_variables = k.bool_variables;
  o.star_bool_assigns = k.star_bool_assigns;
  o.run_star_percent = 50;
  std::mt19937 rng(k.seed);
  test_support::TempDir dir;  // each chart overwrites the previous one
  int compared = 0, traces = 0, with_runs = 0, run_ended = 0;
  const bool failed_before = ::testing::Test::HasFailure();
  for (int round = 0; compared < 300; ++round) {
    ASSERT_LT(round, 3000);
    random_chart::Chart c = random_chart::random_chart(rng, o);
    if (k.three_levels) nest_runs(rng, o, c);
    end_runs_often(rng, c);
    ASSERT_FALSE(random_chart::write(c, dir.path()).empty());
    const auto doc = random_chart::build(c);
    zsim::Simulator sim;
    String error;
    if (!sim.load(*doc, dir.path(), error)) continue;
    SCOPED_TRACE("round " + std::to_string(round));
    const zsem::Compiled_chart &cc = *sim.compiled();
    const zver::Result v = zver::verify(cc, "never 0\nreachable 1\n", "p");
    ASSERT_TRUE(v.error.empty()) << v.error;
    ASSERT_FALSE(v.data_abstracted);
    ++compared;
    const explicit_result e = explore(sim);
    traces += compare(sim, e, v);
    // A run (in a run, for three levels) that is started.
    for (const zver::Element &a : e.active)
      if (cc.instances[static_cast<size_t>(a.instance)].parent >= (k.three_levels ? 1 : 0)) {
        ++with_runs;
        break;
      }
    for (const zver::Element &t : e.taken)
      if (cc.module_of(cc.instances[static_cast<size_t>(t.instance)])
              .transitions[static_cast<size_t>(t.ident)].kind == zsem::normal_termination) {
        ++run_ended;
        break;
      }
    if (::testing::Test::HasFailure() && !failed_before) break;
  }
  // Both sides are exercised: most charts have runs, some runs end.
  EXPECT_GT(with_runs, k.with_runs);
  EXPECT_GT(run_ended, 2);
  EXPECT_GT(traces, 300);
}

TEST(VerifyDifferential, ChartsWithRunsMatchTheSimulator) {
  const Runs_case cases[] = {
      {"two levels", 3, 0, false, 24, 150},
      {"two levels, boolean variables", 2, 1, false, 25, 150},
      {"three levels", 3, 0, true, 26, 80},
  };
  for (const Runs_case &k : cases) compare_with_runs(k);
}

// Runs whose stars' actions assign their booleans: each run instance has
// its own, false again at each start.
TEST(VerifyDifferential, RunsWhoseStarActionsAssignBooleansMatchTheSimulator) {
  const Runs_case cases[] = {
      {"two levels, star actions assign booleans", 2, 1, false, 28, 150, true},
  };
  for (const Runs_case &k : cases) compare_with_runs(k);
}

// Random charts on which the verifier once differed from the simulator,
// and the examples with runs.
TEST(VerifyDifferential, ChartsThatDifferedMatchTheSimulator) {
  const String data = String(ZENTIX_TEST_DATA) + "/verify_runs/";
  struct Case {
    String folder, chart;
  } cases[] = {
      // A run's normal termination may end it on its condition alone, though
      // its own star holds no run: the chart waits on it (causality error).
      {data + "may_end", "top.znt"},
      // A normal termination whose run may still terminate keeps its
      // actions possible until its run is done.
      {data + "termination_alive", "top.znt"},
      // A run's suspension stays possible while its strong test, surely
      // taken once reached, waits for its host's body: a causality error.
      {data + "suspension_alive", "top.znt"},
      {ZENTIX_EXAMPLES, "abro.znt"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.folder + "/" + c.chart);
    const auto chart = parse(c.folder + "/" + c.chart);
    ASSERT_TRUE(chart);
    zsim::Simulator sim;
    String error;
    ASSERT_TRUE(sim.load(*chart, c.folder, error)) << error;
    ASSERT_GT(sim.compiled()->instances.size(), 1u);
    const zver::Result v = zver::verify(*sim.compiled(), "never 0\nreachable 1\n", "p");
    ASSERT_TRUE(v.error.empty()) << v.error;
    compare(sim, explore(sim), v);
  }
}

}  // namespace
