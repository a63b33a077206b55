// A chart that passes the checks (its stars, its components' initial
// transitions and its run charts) never stops on non-determinism when it
// runs: random flat and two-level charts on random traces. Empty conditions
// are left out: the check takes them as never true, a run as always true.
#include <gtest/gtest.h>

#include "checks/determinism_check.h"
#include "random_chart.h"
#include "simulate/simulator.h"
#include "test_support.h"

namespace {

using random_chart::Chart;
using random_chart::Options;

// The checks batch -check runs on a chart of this kind.
bool passes_checks(const znt_tpen_fichier &doc, const String &path) {
  String report;
  return doc.test_exclusion_ES_et_coherence_type_definition_pre(report) &&
         test_determinism_with_runs(doc, path, report) &&
         doc.test_external_progs_io(report, directory_of(path));
}

TEST(DeterminismPromise, ChartsPassingTheCheckNeverMeetNonDeterminism) {
  int passed = 0, stopped = 0, initial_overlaps = 0, run_findings = 0;
  test_support::TempDir dir;  // each chart overwrites the previous one
  for (unsigned seed = 0; seed < 600; ++seed) {
    std::mt19937 rng(seed);
    Options o;
    o.empty_conditions = false;
    o.value_tests = false;
    o.distinct_priorities = seed % 3 != 0;
    o.runs = seed % 2 ? 2 : 0;
    o.components = seed % 2 ? 2 : 3;
    const Chart c = random_chart::random_chart(rng, o);
    const String path = random_chart::write(c, dir.path());
    ASSERT_FALSE(path.empty());
    auto doc = random_chart::build(c);
    testing::internal::CaptureStderr();  // the condition parser's own messages
    const bool clean = passes_checks(*doc, path);
    testing::internal::GetCapturedStderr();
    String report;
    doc->test_determinisme(report);
    initial_overlaps += report.find("ERROR: in initial transitions") != String::npos;
    String with_runs;
    test_determinism_with_runs(*doc, path, with_runs);
    run_findings += with_runs.find("run chart \"") != String::npos;
    zsim::Simulator sim;
    String error;
    ASSERT_TRUE(sim.load(*doc, dir.path(), error)) << seed << ": " << error;
    const random_chart::Trace trace = random_chart::random_trace(rng, c, 25);
    for (const random_chart::Instant &instant : trace) {
      std::vector<zsim::Input_event> events;
      ASSERT_TRUE(zsim::parse_trace_line(sim, random_chart::trace_line(c, instant), events, error));
      const zsim::Reaction r = sim.react(events);
      if (r.ok) continue;
      const bool nondeterminism = r.error.find("non-determinism") != String::npos;
      if (clean) {
        ASSERT_FALSE(nondeterminism)
            << "seed " << seed << ": " << r.error << "\n"
            << random_chart::trace_text(c, trace) << test_support::read_file(path);
      }
      stopped += nondeterminism;
      break;
    }
    passed += clean;
  }
  std::cout << passed << " charts passed the checks; " << stopped << " stopped on non-determinism; "
            << initial_overlaps << " with findings in initial transitions, " << run_findings
            << " in run charts" << std::endl;
  // Every side of the promise is exercised: charts that pass, charts that
  // stop, and findings in initial transitions and run charts.
  EXPECT_GT(passed, 100);
  EXPECT_GT(stopped, 10);
  EXPECT_GT(initial_overlaps, 5);
  EXPECT_GT(run_findings, 20);
}

}  // namespace
