// The static schedule of the generated code (charts without runs) against
// the simulator, on the instants where it must give way to the constructive
// reaction: an error it meets, a signal it cannot decide in its order, a
// variable two components use, a value test among conditions that wait.
// Each small chart is replayed by its generated trace program, which must
// print byte for byte what -simulate prints.
#include <gtest/gtest.h>

#include <functional>

#include "codegen_support.h"
#include "simulate_support.h"

namespace {

using sim_support::Chart_builder;
using test_support::TempDir;

// One scenario: the name reported when the generated program and the simulator differ, a builder
// that adds declarations, stars and transitions to an empty Chart_builder, and the trace text
// replayed on the built chart.
struct Schedule_case {
  const char *name;
  std::function<void(Chart_builder &)> build;  // two or more components
  // Written as the trace file, one instant per line; a leading newline makes the first instant one
  // with no input, so "\na\n\na\na\n" gives the instants {}, {a}, {}, {a}, {a}.
  const char *trace;
};

// The first trace line is the first instant, which the reaction performs.
const Schedule_case cases[] = {
    {"a variable written by one component and read by another",
     [](Chart_builder &b) {
       // W writes x in its action and R reads it in its condition, so the order of the two
       // components within one instant decides which x R's test sees.
       b.input("a");
       b.variable("x");
       const int w = b.star("W");
       b.transition(-1, w, 1, "");
       b.transition(w, w, 0, "a", 0, {"x := x + 1"});
       const int r = b.star("R");
       b.transition(-1, r, 1, "");
       b.transition(r, r, 1, "x > 1");
     },
     "\na\n\na\na\n"},
    {"a variable only read by two components",
     [](Chart_builder &b) {
       // Both components read x and neither writes it, so the two conditions only test x as it
       // stands.
       b.input("a");
       b.output("o");
       b.variable("x");
       const int p = b.star("P");
       b.transition(-1, p, 1, "");
       b.transition(p, p, 1, "x < 1", 0, {"emit o"});
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
       b.transition(q, q, 0, "x == 0");
     },
     "\na\n\na\n"},
    {"one valued local emitted with two values",
     [](Chart_builder &b) {
       // On "a" and on "b" alone V is emitted once; on the last instant, "a b", P emits V(1) and Q
       // emits V(2) in the same instant.
       b.input("a");
       b.input("b");
       b.local("V", "integer");
       const int p = b.star("P");
       b.transition(-1, p, 1, "");
       b.transition(p, p, 1, "a", 0, {"emit V(1)"});
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
       b.transition(q, q, 1, "b", 0, {"emit V(2)"});
     },
     "a\nb\n\na b\n"},
    {"one valued output emitted twice with one value",
     [](Chart_builder &b) {
       // Both emissions give 3, one as N(3) and one as N(1 + 2), on each instant with a.
       b.input("a");
       b.output("N", "integer");
       const int p = b.star("P");
       b.transition(-1, p, 1, "");
       b.transition(p, p, 1, "a", 0, {"emit N(3)"});
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
       b.transition(q, q, 0, "a", 0, {"emit N(1 + 2)"});
     },
     "a\n\na\n"},
    {"two components each waiting for the other's local",
     [](Chart_builder &b) {
       // P waits for M or a, and Q needs L, which only P emits; without a neither can go first.
       // The first and third instants carry a, the second does not.
       b.input("a");
       b.output("o");
       b.local("L");
       b.local("M");
       const int p = b.star("P");
       b.transition(-1, p, 1, "");
       b.transition(p, p, 1, "M or a", 0, {"emit L"});
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
       b.transition(q, q, 1, "L", 0, {"emit M; emit o"});
     },
     "a\n\na\n"},
    {"a local read before its emitter in component order",
     [](Chart_builder &b) {
       // P, built first, tests L, which only Q emits, and Q emits it only when a is present.
       b.input("a");
       b.output("o");
       b.local("L");
       const int p = b.star("P");
       b.transition(-1, p, 1, "");
       b.transition(p, p, 0, "L", 0, {"emit o"});
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
       b.transition(q, q, 1, "a", 0, {"emit L"});
     },
     "a\n\na\na\n"},
    {"a component testing the local its body emits",
     [](Chart_builder &b) {
       // P's star body emits L while P's own transition tests L and a, and Q tests the same L.
       b.input("a");
       b.output("o");
       b.local("L");
       const int p = b.star("P", false, {"emit L"});
       const int p2 = b.star("P2");
       b.transition(-1, p, 1, "");
       b.transition(p, p2, 0, "L and a", 0, {"emit o"});
       b.transition(p2, p, 1, "");
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
       b.transition(q, q, 1, "L", 0, {"emit o"});
     },
     "a\n\na\n\n"},
    {"a value test among conditions that wait for a local",
     [](Chart_builder &b) {
       // P's transitions out of P mix a wait for L, emitted by Q on a, with a value test on x.
       b.input("a");
       b.output("o");
       b.local("L");
       b.variable("x");
       const int p = b.star("P");
       b.transition(-1, p, 1, "");
       b.transition(p, p, 1, "L", 1, {"emit o"});
       b.transition(p, p, 0, "10 / x > 1", 0);
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
       b.transition(q, q, 1, "a", 0, {"emit L"});
     },
     "a\n\n"},
    {"an overflow in an emitted value",
     [](Chart_builder &b) {
       // Each instant with a multiplies and increases x and emits the result; the trace gives a
       // three times, on the first, second and fourth instants. Q has only its initial transition
       // and is there as the second component.
       b.input("a");
       b.output("N", "integer");
       b.variable("x");
       const int p = b.star("P");
       b.transition(-1, p, 1, "");
       b.transition(p, p, 1, "a", 0, {"x := x * 1000000 + 4611686018427387904; emit N(x)"});
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
     },
     "a\na\n\na\n"},
    {"two transitions of one level enabled",
     [](Chart_builder &b) {
       // On the last instant, "a b", both transitions out of P are enabled and both pass 2 as
       // their fifth argument.
       b.input("a");
       b.input("b");
       b.output("o");
       const int p = b.star("P");
       const int p2 = b.star("P2");
       b.transition(-1, p, 1, "");
       b.transition(p, p2, 1, "a", 2, {"emit o"});
       b.transition(p, p, 1, "b", 2);
       b.transition(p2, p, 0, "");
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
     },
     "a\nb\n\na b\n"},
    {"a weak transition of a better rank than a strong one",
     [](Chart_builder &b) {
       // P's body emits o; the two transitions out of P differ in their third and fifth arguments,
       // and the instant "a b" enables both at once.
       b.input("a");
       b.input("b");
       b.output("o");
       b.output("w");
       const int p = b.star("P", false, {"emit o"});
       const int p2 = b.star("P2");
       b.transition(-1, p, 1, "");
       b.transition(p, p2, 1, "a", 2);
       b.transition(p, p2, 0, "b", 1, {"emit w"});
       b.transition(p2, p, 0, "");
       const int q = b.star("Q");
       b.transition(-1, q, 1, "");
     },
     "a\n\nb\n\na b\n\na\n"},
};

// All cases are built first, then linked into one program per compiler at -O2, each replay
// compared with the simulator's.
TEST(CodegenSchedule, GivesWayToTheReactionWhereItMust) {
  TempDir dir, work;
  // Case only keeps a raw pointer to its chart, so this vector owns the charts and must outlive
  // the differences calls below.
  std::vector<std::unique_ptr<znt_tpen_fichier>> charts;
  std::vector<codegen_support::Case> runs;
  for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
    Chart_builder b;
    cases[k].build(b);
    charts.push_back(b.build());
    codegen_support::Case c;
    c.name = cases[k].name;
    c.chart = charts.back().get();
    c.folder = dir.path();
    // Each case has its own trace file, t0.trace, t1.trace and so on, in the shared dir.
    c.trace = dir.file("t" + std::to_string(k) + ".trace");
    test_support::write_file(c.trace, cases[k].trace);
    runs.push_back(c);
  }
  for (const char *compiler : {"gcc", "clang"})
    for (const std::string &d : codegen_support::differences(runs, work.path(), compiler, "-O2"))
      ADD_FAILURE() << compiler << ": " << d;
}

}  // namespace
