// The shipped example charts, instant by instant: ABRO (a run waiting for A
// and B in parallel, normal termination, strong abortion on R), same-instant
// communication through a local, and a causality cycle.
#include <gtest/gtest.h>

#include "chartfile/parse_znt.h"
#include "simulate_support.h"
#include "test_support.h"

namespace {

using sim_support::replay;

struct Step {
  const char *inputs;
  const char *outputs;
  const char *states;
};

std::unique_ptr<znt_tpen_fichier> load_example(const String &name) {
  return parse(String(ZENTIX_EXAMPLES) + "/" + name);
}

TEST(SimulateExamples, AbroInstantByInstant) {
  auto chart = load_example("abro.znt");
  ASSERT_TRUE(chart);
  zsim::Simulator sim;
  String error;
  ASSERT_TRUE(sim.load(*chart, ZENTIX_EXAMPLES, error)) << error;
  const Step steps[] = {
      {"", "", "[0: Wait [0: WaitA] [1: WaitB]]"},       // entering: nothing tested
      {"A", "", "[0: Wait [0: GotA] [1: WaitB]]"},
      {"A", "", "[0: Wait [0: GotA] [1: WaitB]]"},        // A again changes nothing
      {"B", "O", "[0: Done]"},                             // both seen: O at once
      {"A B", "", "[0: Done]"},                            // halted until R
      {"R A", "", "[0: Wait [0: WaitA] [1: WaitB]]"},     // R with A: A not seen
      {"B", "", "[0: Wait [0: WaitA] [1: GotB]]"},
      {"A", "O", "[0: Done]"},
      {"R", "", "[0: Wait [0: WaitA] [1: WaitB]]"},       // R right after O
      {"A B", "O", "[0: Done]"},                           // A and B together
      {"A B R", "", "[0: Wait [0: WaitA] [1: WaitB]]"},   // R wins over A and B
      {"R", "", "[0: Wait [0: WaitA] [1: WaitB]]"},       // R in Wait restarts the run
      {"A", "", "[0: Wait [0: GotA] [1: WaitB]]"},
      {"R B", "", "[0: Wait [0: WaitA] [1: WaitB]]"},     // strong abortion kills GotA
      {"B", "", "[0: Wait [0: WaitA] [1: GotB]]"},
  };
  int instant = 0;
  for (const Step &s : steps) {
    ++instant;
    std::vector<zsim::Input_event> events;
    ASSERT_TRUE(zsim::parse_trace_line(sim, s.inputs, events, error)) << error;
    zsim::Reaction r = sim.react(events);
    ASSERT_TRUE(r.ok) << "instant " << instant << ": " << r.error;
    String out;
    for (const String &o : r.outputs) out += (out.empty() ? "" : " ") + o;
    EXPECT_EQ(out, s.outputs) << "instant " << instant;
    EXPECT_EQ(r.states, s.states) << "instant " << instant;
  }
}

TEST(SimulateExamples, AbroFiresTheTransitionsShownOnTheSheet) {
  auto chart = load_example("abro.znt");
  zsim::Simulator sim;
  String error;
  ASSERT_TRUE(sim.load(*chart, ZENTIX_EXAMPLES, error)) << error;
  const int a = sim.input_index("A"), b = sim.input_index("B");
  zsim::Reaction r = sim.react({});
  EXPECT_EQ(r.fired_transitions, std::vector<int>({0}));  // the initial transition
  EXPECT_EQ(r.active_stars, std::vector<int>({0}));
  r = sim.react({{a}, {b}});
  EXPECT_EQ(r.fired_transitions, std::vector<int>({1}));  // normal termination to Done
  EXPECT_EQ(r.active_stars, std::vector<int>({1}));
  sim.reset();
  r = sim.react({});
  EXPECT_EQ(r.states, "[0: Wait [0: WaitA] [1: WaitB]]");
  EXPECT_EQ(sim.instant(), 1);
}

TEST(SimulateExamples, LocalSignalReachesTheOtherComponentInTheSameInstant) {
  auto chart = load_example("local.znt");
  zsim::Simulator sim;
  String error;
  ASSERT_TRUE(sim.load(*chart, ZENTIX_EXAMPLES, error)) << error;
  EXPECT_EQ(replay(sim, {"", "I", "I", "I", "", "I", "I"}),
            std::vector<String>({"", "O N(1)", "", "", "", "", "O N(2)"}));
}

TEST(SimulateExamples, CausalityCycleStopsWithTheSignalsAndStars) {
  auto chart = load_example("causality.znt");
  zsim::Simulator sim;
  String error;
  ASSERT_TRUE(sim.load(*chart, ZENTIX_EXAMPLES, error)) << error;
  EXPECT_EQ(replay(sim, {"", "", ""}),
            std::vector<String>({"", "error: causality cycle: no constructive reaction; "
                                     "signals not decided: L M; waiting: star X0, star Y0"}));
  // Stopped: no further instant until reset.
  EXPECT_FALSE(sim.react({}).ok);
  sim.reset();
  EXPECT_TRUE(sim.react({}).ok);
}

}  // namespace
