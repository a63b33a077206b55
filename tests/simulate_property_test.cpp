// Random charts against simple oracles: a direct evaluation of flat charts
// from their condition trees, the checks' condition parser, and the
// determinism check (a chart it passes never meets non-determinism).
#include <gtest/gtest.h>

#include <random>

#include "bdd/bddpp.h"
#include "simulate_support.h"

namespace {

using sim_support::Chart_builder;

// Each name's index is its bit in an input mask: "a" is bit 0, "b" bit 1 and "c" bit 2, so masks
// run from 0 to 7 and input_count must match the array's size.
const char *const input_names[] = {"a", "b", "c"};
const int input_count = 3;
const int output_count = 4;

// A random condition over the inputs, kept as a tree so that the test can
// evaluate it without any parser.
struct Cond {
  // A var leaf reads bit v of the mask, no has one kid, the four binary operators have two, and
  // zero and one have none.
  enum Op { var, zero, one, no, and_, or_, xor_, xnor_ } op = var;
  int v = 0;
  std::vector<Cond> kids;

  // Example: inputs 5 (binary 101) makes a and c true and b false, so an and_ of a and b gives
  // false.
  bool eval(unsigned inputs) const {
    switch (op) {
      case var: return (inputs >> v) & 1;
      case zero: return false;
      case one: return true;
      case no: return !kids[0].eval(inputs);
      case and_: return kids[0].eval(inputs) && kids[1].eval(inputs);
      case or_: return kids[0].eval(inputs) || kids[1].eval(inputs);
      case xor_: return kids[0].eval(inputs) != kids[1].eval(inputs);
      case xnor_: return kids[0].eval(inputs) == kids[1].eval(inputs);
    }
    return false;
  }
};

Cond random_cond(std::mt19937 &rng, int depth) {
  Cond c;
  // At depth 0 or below, pick stays in 0..9, so only leaves come out and the recursion ends; above
  // it, 11..15 index the five-entry ops table, and and_ is listed twice there, so it is twice as
  // likely as each other operator.
  int pick = depth <= 0 ? static_cast<int>(rng() % 10) : static_cast<int>(rng() % 16);
  if (pick < 8) {
    c.op = Cond::var;
    c.v = static_cast<int>(rng() % input_count);
  } else if (pick == 8) {
    c.op = Cond::zero;
  } else if (pick == 9) {
    c.op = Cond::one;
  } else if (pick == 10) {
    c.op = Cond::no;
    c.kids.push_back(random_cond(rng, depth - 1));
  } else {
    static const Cond::Op ops[] = {Cond::and_, Cond::or_, Cond::xor_, Cond::xnor_, Cond::and_};
    c.op = ops[pick - 11];
    c.kids.push_back(random_cond(rng, depth - 1));
    c.kids.push_back(random_cond(rng, depth - 1));
  }
  return c;
}

// Written with the spellings the condition language offers; binary operands
// are bracketed so that precedence never matters.
String cond_text(const Cond &c, std::mt19937 &rng) {
  // Each call draws a fresh spelling, so one tree yields a different text each time it is written,
  // and every draw advances the shared rng.
  auto one_of = [&](std::initializer_list<const char *> words) {
    return String(*(words.begin() + rng() % words.size()));
  };
  auto bracket = [&](const Cond &k) {
    // Leaves and negations stay bare; only binary nodes get brackets, round or square at random.
    if (k.kids.size() < 2) return cond_text(k, rng);
    return rng() % 2 ? "(" + cond_text(k, rng) + ")" : "[ " + cond_text(k, rng) + " ]";
  };
  switch (c.op) {
    case Cond::var: return input_names[c.v];
    case Cond::zero: return "0";
    case Cond::one: return "1";
    case Cond::no: return one_of({"not ", "NOT ", "!", "~"}) + bracket(c.kids[0]);
    case Cond::and_: return bracket(c.kids[0]) + one_of({" and ", " AND ", " . ", "&"}) + bracket(c.kids[1]);
    case Cond::or_: return bracket(c.kids[0]) + one_of({" or ", " OR ", " + ", "|"}) + bracket(c.kids[1]);
    case Cond::xor_: return bracket(c.kids[0]) + one_of({" xor ", " XOR "}) + bracket(c.kids[1]);
    case Cond::xnor_: return bracket(c.kids[0]) + one_of({" xnor ", " XNOR "}) + bracket(c.kids[1]);
  }
  return "";
}

// A flat chart and what the test knows of it.
struct Flat {
  struct T {
    // kind follows the builder's numbering: the oracle treats 0 as weak, and 2 (suspension) occurs
    // only when suspensions are asked for; priority -1 is the default.
    int source, target, kind, priority, output;  // output -1: no action
    Cond cond;
  };
  // Indexed by global star number, counted across all components in creation order.
  std::vector<int> star_output;  // -1: no action
  std::vector<int> initial;      // per component, its first star
  std::vector<T> trans;
  Chart_builder chart;
};

String output_name(int o) { return "O" + std::to_string(o); }

// Components of 2 to 4 stars; strong, weak and (when asked) suspension
// transitions with random conditions. With distinct priorities per star
// (at most one default) the chart is deterministic by construction.
Flat random_flat(std::mt19937 &rng, bool distinct_priorities, bool suspensions) {
  Flat f;
  for (const char *i : input_names) f.chart.input(i);
  for (int o = 0; o < output_count; ++o) f.chart.output(output_name(o));
  // One to three components, each with 2 to 4 stars.
  const int comps = 1 + static_cast<int>(rng() % 3);
  for (int k = 0; k < comps; ++k) {
    // Stars are numbered globally, so first is the offset of this component's stars.
    const int first = static_cast<int>(f.star_output.size());
    const int n = 2 + static_cast<int>(rng() % 3);
    for (int s = 0; s < n; ++s) {
      const int out = rng() % 2 ? static_cast<int>(rng() % output_count) : -1;
      f.star_output.push_back(out);
      f.chart.star("S" + std::to_string(first + s), false,
                   out < 0 ? std::vector<String>() : std::vector<String>{"emit " + output_name(out)});
    }
    f.initial.push_back(first);
    // The initial transition has no source, an empty condition and kind 1.
    f.chart.transition(-1, first, 1, "");
    // Every star reaches the next one, so the component stays connected.
    for (int s = 0; s < n; ++s) {
      const int count = 1 + static_cast<int>(rng() % 3);
      std::vector<int> priorities;
      // With distinct priorities each star's transitions get 1..count, shuffled; otherwise values
      // 0..2 may repeat, which can make a star non-deterministic.
      for (int p = 0; p < count; ++p) priorities.push_back(distinct_priorities ? p + 1 : static_cast<int>(rng() % 3));
      std::shuffle(priorities.begin(), priorities.end(), rng);
      // One star in three gives its first transition the default instead; with distinct priorities
      // that still leaves every rank unique, since the default ranks 1000 and the others 1..3.
      if (rng() % 3 == 0) priorities[0] = -1;
      for (int t = 0; t < count; ++t) {
        Flat::T tr;
        tr.source = first + s;
        // Transition 0 closes a ring: with n = 3, relative stars 0→1, 1→2 and 2→0, so every star
        // can be reached.
        tr.target = t == 0 ? first + (s + 1) % n : first + static_cast<int>(rng() % n);
        tr.kind = static_cast<int>(rng() % (suspensions ? 3 : 2));
        tr.priority = priorities[t];
        tr.output = rng() % 2 ? static_cast<int>(rng() % output_count) : -1;
        tr.cond = random_cond(rng, 2);
        f.trans.push_back(tr);
        // cond_text draws from rng too, so the chart is fixed by the seed and the order of these
        // calls.
        f.chart.transition(tr.source, tr.target, tr.kind, cond_text(tr.cond, rng), tr.priority,
                           tr.output < 0 ? std::vector<String>()
                                         : std::vector<String>{"emit " + output_name(tr.output)});
      }
    }
  }
  return f;
}

// Lower rank wins, so the default ranks after every numbered priority generated here: priorities 2
// and -1 give ranks 2 and 1000, and priority 2 is chosen.
int rank(int priority) { return priority < 0 ? 1000 : priority; }

// The oracle for deterministic flat charts of strong and weak transitions:
// the enabled transition of best priority, whatever its kind, is taken; a
// strong one keeps the star's action from happening, a weak one does not.
struct Oracle {
  // A reference, so the Oracle must not outlive the Flat it reads.
  const Flat &f;
  std::vector<int> current;
  int instant = 0;

  explicit Oracle(const Flat &flat) : f(flat) {}

  // The first call only enters the initial stars and emits their actions, testing no transition;
  // each later call moves every component by at most one transition.
  String react(unsigned inputs) {
    std::vector<bool> emitted(output_count, false);
    auto emit = [&](int o) {
      if (o >= 0) emitted[o] = true;
    };
    if (instant++ == 0) {
      current = f.initial;
      for (int s : current) emit(f.star_output[s]);
    } else {
      for (int &s : current) {
        const Flat::T *best = nullptr;
        // The strict < keeps the earliest of equal ranks, which matters only for charts the oracle
        // is never given.
        for (const Flat::T &t : f.trans)
          if (t.source == s && t.cond.eval(inputs) && (!best || rank(t.priority) < rank(best->priority)))
            best = &t;
        // The star's action happens when nothing fires or a weak transition fires; a strong one
        // suppresses it. Example: weak S0 (O1) with action O2 to S1 (O3) emits O1, O2 and O3.
        if (!best || best->kind == 0) emit(f.star_output[s]);
        if (!best) continue;
        emit(best->output);
        s = best->target;
        emit(f.star_output[s]);
      }
    }
    // Outputs come once each, in index order, space-separated, matching how the test joins the
    // simulator's outputs.
    String text;
    for (int o = 0; o < output_count; ++o)
      if (emitted[o]) text += (text.empty() ? "" : " ") + output_name(o);
    return text;
  }
};

// Names of the set bits in order: mask 6 gives "b c", mask 0 the empty line.
String trace_line(unsigned inputs) {
  String line;
  for (int i = 0; i < input_count; ++i)
    if ((inputs >> i) & 1) line += String(line.empty() ? "" : " ") + input_names[i];
  return line;
}

TEST(SimulateProperty, FlatChartsAgreeWithADirectEvaluation) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    // Distinct priorities and no suspensions keep every chart inside what the oracle models.
    Flat f = random_flat(rng, true, false);
    auto doc = f.chart.build();
    zsim::Simulator sim;
    String error;
    ASSERT_TRUE(sim.load(*doc, ".", error)) << error;
    Oracle oracle(f);
    for (int instant = 0; instant < 25; ++instant) {
      const unsigned inputs = rng() % (1u << input_count);
      std::vector<zsim::Input_event> events;
      ASSERT_TRUE(zsim::parse_trace_line(sim, trace_line(inputs), events, error));
      zsim::Reaction r = sim.react(events);
      ASSERT_TRUE(r.ok) << "round " << round << ": " << r.error;
      String got;
      for (const String &o : r.outputs) got += (got.empty() ? "" : " ") + o;
      ASSERT_EQ(got, oracle.react(inputs)) << "round " << round << " instant " << instant + 1;
      // Both sides list the active star of each component by its global number.
      ASSERT_EQ(r.active_stars, oracle.current) << "round " << round << " instant " << instant + 1;
    }
  }
}

TEST(SimulateProperty, ChartsPassingTheDeterminismCheckNeverMeetNonDeterminism) {
  std::mt19937 rng(99);
  int passed = 0, reported = 0;
  for (int round = 0; round < 600; ++round) {
    // Repeated priorities and suspensions produce charts on both sides of the determinism check.
    Flat f = random_flat(rng, false, true);
    auto doc = f.chart.build();
    String report;
    const bool deterministic = doc->test_determinisme(report) == 1;
    zsim::Simulator sim;
    String error;
    ASSERT_TRUE(sim.load(*doc, ".", error)) << error;
    for (int instant = 0; instant < 25; ++instant) {
      std::vector<zsim::Input_event> events;
      zsim::parse_trace_line(sim, trace_line(rng() % (1u << input_count)), events, error);
      zsim::Reaction r = sim.react(events);
      if (deterministic) {
        ASSERT_TRUE(r.ok) << "round " << round << ": " << r.error;
      } else if (!r.ok) {
        // Twenty is the length of the expected prefix, so only the start of the message is
        // compared.
        ASSERT_EQ(r.error.compare(0, 20, "non-determinism in s"), 0) << r.error;
        ++reported;
        // The simulator has stopped on an error, so the rest of this chart's trace is skipped.
        break;
      }
    }
    // The bool adds 0 or 1.
    passed += deterministic;
  }
  // Both kinds of chart occur, so neither side of the property is vacuous.
  EXPECT_GT(passed, 50);
  EXPECT_GT(reported, 50);
}

TEST(SimulateProperty, ConditionsMeanWhatTheChecksParserMakesOfThem) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const Cond c = random_cond(rng, 3);
    const String text = cond_text(c, rng);
    bddpp_manager manager;
    // Variables are declared under the input names so the parser can resolve every leaf.
    for (const char *i : input_names) manager.New_var_last(i);
    // Status starts nonzero, so the check below passes only if parsing reports 0.
    int status = 1;
    bdd f = manager.Parse_expression(text, status);
    ASSERT_EQ(status, 0) << text;

    Chart_builder b;
    for (const char *i : input_names) b.input(i);
    b.output("O");
    int s0 = b.star("S0");
    b.transition(-1, s0, 1, "");
    b.transition(s0, b.star("S1"), 1, text, 0, {"emit O"});
    auto doc = b.build();
    // A fresh simulator for each of the 8 masks, since taking the transition leaves S0.
    for (unsigned inputs = 0; inputs < 8; ++inputs) {
      bdd cube = manager.Bdd_one();
      for (int i = 0; i < input_count; ++i) {
        bdd v = manager.Bdd_var_by_name(input_names[i]);
        // The cube is the full minterm: mask 5 gives a & !b & c.
        cube = manager.Bdd_and(cube, (inputs >> i) & 1 ? v : manager.Bdd_not(v));
      }
      // Restricting f to a full minterm leaves a constant, and the tautology test reads it as true
      // or false.
      const bool expected = manager.Bdd_is_one_tautologic(manager.Bdd_cube_reduce(f, cube)) != 0;
      zsim::Simulator sim;
      String error;
      ASSERT_TRUE(sim.load(*doc, ".", error)) << text << ": " << error;
      // The empty first instant only enters S0; got[1] is the instant that tests the condition.
      std::vector<String> got = sim_support::replay(sim, {"", trace_line(inputs)});
      EXPECT_EQ(got[1], expected ? "O" : "") << text << " with " << trace_line(inputs);
      // Ties the tree's own evaluation to the parser's reading of its text.
      EXPECT_EQ(expected, c.eval(inputs)) << text;
    }
  }
}

}  // namespace
