// Check, Verify in the editor: the report in the Messages window, then the
// counterexample replayed in Simulate mode, its inputs toggled instant by
// instant, "Next" stepping to the error.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Window.H>

#include "editor/simulate_panel.h"
#include "editor_driver.h"
#include "test_support.h"
#include "verify_support.h"

namespace {

using test_support::editor_driver;
using test_support::find_widget;
using test_support::TempDir;
using test_support::write_file;

struct Seen {
  int stage = 0;
  std::vector<String> report;
  std::vector<String> history;
  String step_label;
  std::vector<int> go_toggled;
};

String last_line(OFD_simulate_panel *p) { return p->history()->text(p->history()->size()); }

void script(void *data) {
  Seen &s = *static_cast<Seen *>(data);
  // The timer re-arms itself before anything else. Each early return below (window not open yet,
  // no panel active yet) is therefore retried 0.1 s later, for as long as the modal loop inside
  // d.pick keeps running.
  Fl::repeat_timeout(0.1, script, data);
  if (s.stage == 0) {  // the Messages window
    Fl_Window *w = Fl::first_window();
    Fl_Button *quit = w ? find_widget<Fl_Button>(w, "Quit") : nullptr;
    if (!quit) return;
    Fl_Browser *b = find_widget<Fl_Browser>(w);
    // Lines of an FLTK browser are numbered from 1, so this copies every line of the report in
    // order.
    for (int i = 1; i <= b->size(); ++i) s.report.push_back(b->text(i));
    // Pressing Quit closes the report, and the test then answers the question that follows it.
    // Stage 1 starts watching for the simulate panel.
    quit->do_callback();
    s.stage = 1;
    return;
  }
  OFD_simulate_panel *p = OFD_simulate_panel::active();
  if (!p) return;
  // The step button's label is read only on the first pass through the panel, before it has been
  // pressed.
  if (s.stage == 1) s.step_label = p->step_button()->label();
  s.history.push_back(last_line(p));
  // This records the first input toggle as the panel shows it before the step. The test reads this
  // value as the input set for the next instant.
  s.go_toggled.push_back(p->input_toggle(0)->value());
  // The increment happens after the comparison. Stages 1 and 2 press the step button, and stage 3
  // records a third line and then leaves, so three history lines are expected.
  if (s.stage++ < 3)
    p->step_button()->do_callback();
  else
    p->leave_button()->do_callback();
}

TEST(VerifyMenu, TheReportThenTheCounterexampleReplayedStepByStep) {
  TempDir dir;
  // Both arguments are passed to verify_support::lockstep as they stand, and the resulting chart
  // is saved where the editor will open it.
  write_file(dir.file("lockstep.znt"), verify_support::lockstep("B1", "A1"));
  editor_driver d(dir.file("lockstep.znt").c_str());
  // The single queued choice answers the question asked after the report with index 1.
  d.dialogs.choice_answers.push_back(1);  // "Simulate"
  Seen seen;
  // The timer must be armed before pick, because pick does not return until the report and the
  // panel have been closed by the script.
  Fl::add_timeout(0.1, script, &seen);
  d.pick(d.editor.check_menu(), 4);  // SyncCharts: ..., IO Run, Verify
  // Seen lives on this stack frame, so the timer is removed before the test returns and can no
  // longer fire on it.
  Fl::remove_timeout(script, &seen);
  const String trace = dir.file("lockstep.verify-error-1.trace");
  // The report gives the state count and depth first, then each transition never taken, then the
  // non-determinism with its counterexample file and its length in instants.
  EXPECT_EQ(seen.report,
            (std::vector<String>{
                "reachable states: 2", "depth: 2",
                "transition never taken: A1 -> A1 (priority 1)",
                "transition never taken: A1 -> A0 (priority 1)",
                "non-determinism reachable in A1 (A1 -> A1 (priority 1) and A1 -> A0 (priority "
                "1)): counterexample in " + dir.file("lockstep") + ".verify-error-1.trace (3 instants)"}));
  // Exactly one question was asked, which is the one answered by the queued choice.
  EXPECT_EQ(d.dialogs.questions.size(), 1u);
  EXPECT_EQ(seen.step_label, "Next");
  // Instant 1 done with no input, "go" toggled for instant 2; Next; then
  // nothing toggled, Next: the error.
  ASSERT_EQ(seen.history.size(), 3u);
  EXPECT_EQ(seen.history[0], "1:");
  EXPECT_EQ(seen.go_toggled[0], 1);
  EXPECT_EQ(seen.history[1], "2:");
  EXPECT_EQ(seen.go_toggled[1], 0);
  EXPECT_EQ(seen.history[2],
            "3: error: non-determinism in star A1: transition 2 (A1 -> A1) and transition 3 (A1 -> A0) "
            "are both enabled");
  // The trace holds one line per instant, listing the inputs present: empty, then "go", then
  // empty. This matches the three instants and the toggles recorded above.
  EXPECT_EQ(test_support::read_file(trace), "\ngo\n\n");
}

// A chart with runs: the report names the runs' stars after the stars
// holding them, and the first counterexample replays into its run's error.
TEST(VerifyMenu, AChartWithRunsAndItsCounterexample) {
  TempDir dir;
  for (const char *name : {"uses_nondet_run.znt", "nondet_run.znt"})
    write_file(dir.file(name), test_support::read_file(std::string(ZENTIX_TEST_DATA) + "/" + name));
  editor_driver d(dir.file("uses_nondet_run.znt").c_str());
  d.dialogs.choice_answers.push_back(1);  // "Simulate"
  Seen seen;
  Fl::add_timeout(0.1, script, &seen);
  d.pick(d.editor.check_menu(), 4);
  Fl::remove_timeout(script, &seen);
  const String base = dir.file("uses_nondet_run");
  EXPECT_EQ(seen.report,
            (std::vector<String>{
                "reachable states: 2", "depth: 2",
                "unreachable star: First/One", "unreachable star: First/Two",
                "unreachable star: Second/One", "unreachable star: Second/Two",
                "transition never taken: First/Idle -> First/One (priority 3)",
                "transition never taken: First/Idle -> First/Two (priority 3)",
                "transition never taken: Second/Idle -> Second/One (priority 3)",
                "transition never taken: Second/Idle -> Second/Two (priority 3)",
                "non-determinism reachable in First/Idle (First/Idle -> First/One (priority 3) and "
                "First/Idle -> First/Two (priority 3)): counterexample in " + base +
                    ".verify-error-1.trace (2 instants)",
                "non-determinism reachable in Second/Idle (Second/Idle -> Second/One (priority 3) and "
                "Second/Idle -> Second/Two (priority 3)): counterexample in " + base +
                    ".verify-error-2.trace (3 instants)"}));
  // Instant 1 with no input, "a" toggled for instant 2: the error.
  ASSERT_GE(seen.history.size(), 2u);
  EXPECT_EQ(seen.history[0], "1:");
  EXPECT_EQ(seen.go_toggled[0], 1);
  EXPECT_EQ(seen.history[1],
            "2: error: non-determinism in star Idle in run N of star First: transition 1 (Idle -> One) "
            "in run N of star First and transition 2 (Idle -> Two) in run N of star First are both "
            "enabled");
}

}  // namespace
