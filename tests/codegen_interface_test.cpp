// The generated interface used from C: reset, inputs, tick, outputs, error
// codes and messages, the active stars, and two charts linked into one
// program. One program holds every case of the table; each prints what it
// saw.
#include <gtest/gtest.h>

#include "chartfile/parse_znt.h"
#include "codegen_support.h"
#include "simulate_support.h"

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Each case becomes its own static C function. Its printed text forms one line of the program's
// output, and that line is compared with expected.
struct Interface_case {
  const char *name;
  const char *code;      // body of a C function; prints with printf
  const char *expected;  // everything it prints
};

// abro (examples/abro.znt): O once A and B have both come, reset by R.
// acc: V adds ?V to total and emits N(total); R emits O and N(100 / total).
const Interface_case cases[] = {
    {"reset, then the first instant enters the stars",
     "abro_state s; char buf[abro_active_stars_size];\n"
     "abro_reset(&s);\n"
     "abro_active_stars(&s, buf, sizeof buf); printf(\"%s|\", buf);\n"
     "printf(\"%d \", abro_tick(&s));\n"
     "abro_active_stars(&s, buf, sizeof buf); printf(\"%s|%d|%s\", buf, s.out_O, abro_error(&s));\n",
     "[0:]|0 [0: Wait [0: WaitA] [1: WaitB]]|0|"},
    {"inputs give outputs, and tick clears the inputs",
     "abro_state s; int r; abro_reset(&s); abro_tick(&s);\n"
     "s.in_A = true; r = abro_tick(&s); printf(\"%d%d \", r, s.out_O);\n"
     "printf(\"%d \", s.in_A);\n"
     "s.in_B = true; r = abro_tick(&s); printf(\"%d%d \", r, s.out_O);\n"
     "r = abro_tick(&s); printf(\"%d%d\", r, s.out_O);\n",
     "00 0 01 00"},
    {"the active stars are cut to the room given",
     "abro_state s; char buf[8]; abro_reset(&s); abro_tick(&s);\n"
     "abro_active_stars(&s, buf, sizeof buf); printf(\"%s|\", buf);\n"
     "abro_active_stars(&s, buf, 1); printf(\"%s|\", buf);\n"
     "abro_active_stars(&s, buf, 0); printf(\"%s\", buf);\n",
     "[0: Wai||"},
    {"valued inputs and outputs",
     "acc_state s; acc_reset(&s); acc_tick(&s);\n"
     "s.in_V = true; s.in_V_value = 5; acc_tick(&s);\n"
     "printf(\"%d %lld \", s.out_N, (long long)s.out_N_value);\n"
     "s.in_V = true; s.in_V_value = -7; acc_tick(&s);\n"
     "printf(\"%d %lld \", s.out_N, (long long)s.out_N_value);\n"
     "s.in_R = true; acc_tick(&s);\n"
     "printf(\"%d %d %lld\", s.out_O, s.out_N, (long long)s.out_N_value);\n",
     "1 5 1 -2 1 1 -50"},
    {"a run-time error: its code, its message, then no more instants until reset",
     "acc_state s; int r; acc_reset(&s); acc_tick(&s);\n"
     "s.in_R = true; r = acc_tick(&s); printf(\"%d|%s|\", r == acc_division_by_zero, acc_error(&s));\n"
     "r = acc_tick(&s); printf(\"%d|%s|\", r == acc_stopped, acc_error(&s));\n"
     "acc_reset(&s); r = acc_tick(&s); printf(\"%d|%s\", r, acc_error(&s));\n",
     "1|transition 2 (Run -> Run): cannot perform action \"emit N(100 / total)\": division by "
     "zero|1|the simulation stopped on an error|0|"},
    {"two charts in one program, and two states of one chart, side by side",
     "abro_state a, b; acc_state c;\n"
     "abro_reset(&a); abro_reset(&b); acc_reset(&c);\n"
     "abro_tick(&a); abro_tick(&b); acc_tick(&c);\n"
     "a.in_A = true; a.in_B = true; c.in_V = true; c.in_V_value = 2;\n"
     "abro_tick(&a); abro_tick(&b); acc_tick(&c);\n"
     "printf(\"%d %d %lld\", a.out_O, b.out_O, (long long)c.out_N_value);\n",
     "1 0 2"},
};

// A chart with a single star, Run, entered from -1; both transitions loop on Run. The R
// transition's division fails while total is still 0, which drives the run-time error case.
std::unique_ptr<znt_tpen_fichier> acc_chart() {
  sim_support::Chart_builder b;
  b.input("V", "integer");
  b.input("R");
  b.output("N", "integer");
  b.output("O");
  b.variable("total");
  const int run = b.star("Run");
  b.transition(-1, run, 1, "");
  b.transition(run, run, 0, "V", 2, {"total := total + ?V; emit N(total)"});
  b.transition(run, run, 1, "R", 1, {"emit O; emit N(100 / total)"});
  auto doc = b.build();
  // The module name fixes the prefix of the generated names: acc_state, acc_tick and the like.
  doc->def_nom_module("acc");
  return doc;
}

TEST(CodegenInterface, TableFromC) {
  TempDir dir;
  std::string error;
  auto abro = parse_silently(std::string(ZENTIX_EXAMPLES) + "/abro.znt");
  ASSERT_TRUE(abro);
  // abro is written with its own examples folder as the first folder argument, and acc with the
  // work folder.
  ASSERT_TRUE(codegen_support::write_module(*abro, ZENTIX_EXAMPLES, dir.path(), "abro", error))
      << error;
  auto acc = acc_chart();
  ASSERT_TRUE(codegen_support::write_module(*acc, dir.path(), dir.path(), "acc", error)) << error;
  std::string main = "#include <stdio.h>\n#include \"abro.h\"\n#include \"acc.h\"\n\n";
  int n = 0;
  // Cases are numbered in table order, so the output line at index k belongs to cases[k].
  for (const Interface_case &c : cases)
    main += "static void case" + std::to_string(n++) + "(void)\n{\n" + c.code + "}\n\n";
  main += "int main(void)\n{\n";
  // main calls each case and then prints a line break, so each case's output ends up on one line.
  for (int k = 0; k < n; ++k)
    main += "  case" + std::to_string(k) + "();\n  printf(\"\\n\");\n";
  main += "  return 0;\n}\n";
  write_file(dir.file("main.c"), main);
  const test_support::RunResult cc = test_support::run_command(
      "gcc " + codegen_support::strict_flags() + " -o main main.c abro.c acc.c", dir.path());
  ASSERT_EQ(cc.status, 0) << cc.err;
  const test_support::RunResult run = test_support::run_command("./main", dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = test_support::split_lines(run.out);
  // A case that crashes the program, or prints its own line break, changes the line count and
  // fails here before any comparison.
  ASSERT_EQ(lines.size(), std::size(cases)) << run.out;
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], cases[k].expected) << cases[k].name;
}

}  // namespace
