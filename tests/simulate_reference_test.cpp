// The simulator against an independent reference of the reaction
// (reference_reaction.h), instant by instant, on random flat and two-level
// charts: the same outputs and active stars, and an error exactly where the
// reference finds one.
#include <gtest/gtest.h>

#include "reference_reaction.h"
#include "simulate/simulator.h"
#include "test_support.h"

namespace {

using random_chart::Chart;
using random_chart::Options;

struct Tally {
  int charts = 0, instants = 0, errors = 0, causality = 0, nondeterminism = 0;
  std::vector<String> mismatches;  // one per chart: the first instant that differs
};

// Runs one chart on one trace with both. A disagreement is described with
// the seed, the instant, the trace and the chart files.
String compare(const Chart &c, const random_chart::Trace &trace, unsigned seed,
               const test_support::TempDir &dir, Tally &tally) {
  const String path = random_chart::write(c, dir.path());
  if (path.empty()) return "cannot write the chart";
  auto doc = random_chart::build(c);
  zsim::Simulator sim;
  String error;
  auto where = [&](size_t instant) {
    String text =
        "seed " + std::to_string(seed) + ", instant " + std::to_string(instant) + "\ntrace:\n" +
        random_chart::trace_text(c, random_chart::Trace(trace.begin(), trace.begin() + instant)) +
        "chart:\n" + test_support::read_file(path);
    for (const Chart &r : c.runs)
      text += "run " + r.file + ":\n" + test_support::read_file(dir.file(r.file + ".znt"));
    return text;
  };
  if (!sim.load(*doc, dir.path(), error))
    return "the simulator refuses the chart: " + error + "\n" + where(0);
  reference::Reference ref(c);
  ++tally.charts;
  for (size_t i = 0; i < trace.size(); ++i) {
    std::vector<zsim::Input_event> events;
    if (!zsim::parse_trace_line(sim, random_chart::trace_line(c, trace[i]), events, error))
      return error;
    const zsim::Reaction got = sim.react(events);
    const reference::Result want = ref.react(trace[i]);
    if (want.error_class == "reference")
      return "the reference contradicts itself: " + want.error + "\n" + where(i + 1);
    if (!want.ok) {
      if (got.ok)
        return "the reference stops on " + want.error_class + " (" + want.error +
               "), the simulator goes on: " + got.states + "\n" + where(i + 1);
      if (want.error_class != "error" &&
          got.error.compare(0, want.error_class.size(), want.error_class) != 0)
        return "the simulator stops on " + got.error + " where the reference finds " +
               want.error_class + "\n" + where(i + 1);
      ++tally.errors;
      tally.causality += want.error_class == "causality";
      tally.nondeterminism += want.error_class == "non-determinism";
      return "";
    }
    if (!got.ok)
      return "the simulator stops on " + got.error + "; the reference: " + want.states + "\n" +
             where(i + 1);
    ++tally.instants;
    String got_outputs, want_outputs;
    for (const String &o : got.outputs) got_outputs += " " + o;
    for (const String &o : want.outputs) want_outputs += " " + o;
    if (got_outputs != want_outputs || got.active_stars != want.active_stars ||
        got.states != want.states)
      return "the simulator gives" + got_outputs + " " + got.states + ", the reference" +
             want_outputs + " " + want.states + "\n" + where(i + 1);
  }
  return "";
}

void run_rounds(const Options &o, unsigned first_seed, int rounds, int length) {
  Tally tally;
  test_support::TempDir dir;  // each chart overwrites the previous one
  for (int round = 0; round < rounds; ++round) {
    const unsigned seed = first_seed + static_cast<unsigned>(round);
    std::mt19937 rng(seed);
    const Chart c = random_chart::random_chart(rng, o);
    const String mismatch =
        compare(c, random_chart::random_trace(rng, c, length), seed, dir, tally);
    if (!mismatch.empty()) tally.mismatches.push_back(mismatch);
  }
  std::cout << tally.charts << " charts, " << tally.instants << " instants agreed, " << tally.errors
            << " stopped on an error found by both (" << tally.causality << " causality, "
            << tally.nondeterminism << " non-determinism)" << std::endl;
  // The first disagreements in full, then one line for each.
  for (size_t i = 0; i < tally.mismatches.size(); ++i) {
    const String &m = tally.mismatches[i];
    ADD_FAILURE() << (i < 2 ? m : m.substr(0, m.find("\ntrace:")));
  }
  // Both sides of the comparison are exercised.
  EXPECT_GT(tally.instants, rounds * length / 3);
}

TEST(SimulateReference, FlatCharts) {
  Options o;
  run_rounds(o, 1000, 700, 20);
}

TEST(SimulateReference, TwoLevelCharts) {
  Options o;
  o.runs = 2;
  o.components = 2;
  run_rounds(o, 5000, 400, 20);
}

}  // namespace
