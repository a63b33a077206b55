// Decisions taken at the right moment of the instant: "or" and "and"
// decided as soon as one side decides, and not before; what a star can still
// emit while its strong test waits; comparisons at their boundaries.
#include <gtest/gtest.h>

#include "simulate_support.h"

namespace {

using sim_support::build_and_replay;
using sim_support::Chart_builder;

struct Case {
  const char *condition;  // X's strong condition, the first component's
  const char *m_when;     // the second component emits M on this condition
  const char *inputs;
  const char *outputs;  // what the second instant emits
};

// X (first component) leaves on condition emitting O; Y (second) emits M on
// m_when, taking a transition. Both start in the first instant.
Chart_builder two_components(const Case &c) {
  Chart_builder b;
  b.input("a");
  b.input("b");
  b.output("O");
  b.output("P");
  b.local("M");
  const int x = b.star("X");
  b.transition(-1, x, 1, "");
  b.transition(x, b.star("X1"), 1, c.condition, 0, {"emit O"});
  const int y = b.star("Y");
  b.transition(-1, y, 1, "");
  b.transition(y, b.star("Y1"), 1, c.m_when, 0, {"emit M", "emit P"});
  return b;
}

TEST(SimulateConstructive, AndOrWaitForTheSideThatDecides) {
  const Case cases[] = {
      // M is emitted later in the instant: "or" must wait for it.
      {"M or a", "b", "b", "O P"},
      {"M or a", "b", "", ""},
      // a decides "or" at once; M's emission needs X's outcome.
      {"M or a", "b and O", "a b", "O P"},
      {"a or M", "not O", "a", "O"},
      // "and not a": M emitted later makes it true; a decides it at once.
      {"M and not a", "b", "b", "O P"},
      {"M and not a", "b", "a b", "P"},
      {"M and not a", "not O", "a", "P"},
      {"not a and M", "not O", "a", "P"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(build_and_replay(two_components(c), {"", c.inputs}),
              std::vector<String>({"", c.outputs}))
        << c.condition << " with M on " << c.m_when << ", inputs " << c.inputs;
  }
}

// S waits on L (priority 1, strong) while its weak transition (priority 2)
// could emit M; L's only emitter waits on N, which nothing emits. Once N is
// absent L is absent, S's body reacts and the weak transition emits M: Z,
// reading M, must not have taken M for absent while S's strong test waited.
TEST(SimulateConstructive, AWaitingStrongTestKeepsTheWeakEmittersAlive) {
  Chart_builder b;
  b.output("O");
  b.output("Q");
  b.local("L");
  b.local("M");
  b.local("N");
  const int s = b.star("S");
  b.transition(-1, s, 1, "");
  b.transition(s, b.star("T"), 1, "L", 1);
  b.transition(s, b.star("S2"), 0, "", 2, {"emit M"});
  const int x = b.star("X");
  b.transition(-1, x, 1, "");
  b.transition(x, b.star("X1"), 1, "N", 0, {"emit L"});
  const int z = b.star("Z");
  b.transition(-1, z, 1, "");
  b.transition(z, b.star("Z1"), 1, "not M", 0, {"emit O"});
  b.transition(z, b.star("Z2"), 1, "M", 0, {"emit Q"});
  EXPECT_EQ(build_and_replay(b, {"", ""}), std::vector<String>({"", "Q"}));
}

TEST(SimulateConstructive, ComparisonsAtTheirBoundaries) {
  const struct {
    const char *condition;
    bool below, at, above;  // taken with V = 2, 3, 4
  } cases[] = {
      {"?V < 3", true, false, false},  {"?V <= 3", true, true, false},
      {"?V > 3", false, false, true},  {"?V >= 3", false, true, true},
      {"3 > ?V", true, false, false},  {"3 >= ?V", true, true, false},
      {"3 < ?V", false, false, true},  {"3 <= ?V", false, true, true},
      {"?V == 3", false, true, false}, {"?V != 3", true, false, true},
  };
  for (const auto &c : cases) {
    const bool expected[] = {c.below, c.at, c.above};
    for (int v = 2; v <= 4; ++v) {
      Chart_builder b;
      b.input("V", "integer");
      b.output("O");
      const int x = b.star("X");
      b.transition(-1, x, 1, "");
      b.transition(x, b.star("X1"), 1, c.condition, 0, {"emit O"});
      EXPECT_EQ(build_and_replay(b, {"", "V=" + std::to_string(v)}),
                std::vector<String>({"", expected[v - 2] ? "O" : ""}))
          << c.condition << " with V=" << v;
    }
  }
}

// Once disagreements with the reference of the reaction
// (reference_reaction.h) on random charts, kept as the smallest charts that
// show them.

// S's strong test on L (priority 2) is dead: the suspension of priority 1
// holds. The suspension is taken and emits L and O; the test must not wait
// for L.
TEST(SimulateConstructive, AStrongTestShadowedByAHoldingSuspensionDoesNotWait) {
  Chart_builder b;
  b.output("O");
  b.local("L");
  const int s = b.star("S");
  b.transition(-1, s, 1, "");
  b.transition(s, s, 2, "1", 1, {"emit L", "emit O"});
  b.transition(s, b.star("T"), 1, "L", 2);
  EXPECT_EQ(build_and_replay(b, {"", ""}), std::vector<String>({"", "O"}));
}

// With a present, one of S's two strong transitions of priority 1 is
// surely taken (or the instant is an error): S's body, M's only emitter,
// cannot react, so M is absent and the transition on a is taken.
TEST(SimulateConstructive, ABodyIsDeadOnceAStrongTestHolds) {
  Chart_builder b;
  b.input("a");
  b.output("O");
  b.local("M");
  const int s = b.star("S", false, {"emit M"});
  b.transition(-1, s, 1, "");
  b.transition(s, b.star("T"), 1, "a", 1, {"emit O"});
  b.transition(s, b.star("T2"), 1, "M", 1);
  EXPECT_EQ(build_and_replay(b, {"", "a"}), std::vector<String>({"", "O"}));
}

}  // namespace
