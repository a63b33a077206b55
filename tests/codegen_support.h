// Generated C, compiled and run by the tests: many charts' modules and trace
// programs linked into one program (every name carries its module's prefix),
// replayed against the simulator byte for byte.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/c_generator.h"
#include "model/znt_norm.h"
#include "semantics/compiled_chart.h"
#include "simulate/simulator.h"
#include "test_support.h"

namespace codegen_support {

// The flags the generated code must compile under without a warning.
inline std::string strict_flags() {
  std::string flags = "-std=c99 -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror";
#ifdef ZENTIX_SANITIZED
  flags += " -fsanitize=address,undefined -fno-sanitize-recover=undefined";
#endif
  return flags;
}

// One chart replayed on one trace file.
struct Case {
  std::string name;  // for messages
  const znt_tpen_fichier *chart = nullptr;
  std::string folder;  // the chart's folder, where its runs are
  std::string trace;   // trace file path
  // Past this many different conditions the schedule reads them from a
  // table (0: always).
  size_t inline_conditions = 256;
};

// What a replay printed.
struct Replay {
  int status = -1;
  std::string out, err;
};

inline Replay simulate(const Case &c) {
  Replay r;
  std::ostringstream out, err;
  r.status = zsim::run_trace(*c.chart, c.folder, c.trace, true, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Writes the module of chart as dir/base.{h,c} and base_trace.c; false with
// the compile error when the chart is refused.
inline bool write_module(const znt_tpen_fichier &chart, const std::string &folder,
                         const std::string &dir, const std::string &base, std::string &error,
                         size_t inline_conditions = 256) {
  zsem::Compile_result compiled = zsem::compile(chart, folder);
  if (!compiled.chart) {
    error = compiled.errors.front().message;
    return false;
  }
  const zcgen::C_module m = zcgen::generate_c(*compiled.chart, base, base, inline_conditions);
  test_support::write_file(dir + "/" + base + ".h", m.header);
  test_support::write_file(dir + "/" + base + ".c", m.source);
  test_support::write_file(dir + "/" + base + "_trace.c", m.trace);
  return true;
}

// Runs every case through the simulator and through its generated trace
// program, all of them linked into one program built in dir; returns one
// line per case that differs (empty when all agree). The program must
// compile without a warning.
inline std::vector<std::string> differences(const std::vector<Case> &cases, const std::string &dir,
                                            const std::string &compiler = "gcc",
                                            const std::string &optimisation = "-O0") {
  std::vector<std::string> found;
  std::ostringstream unity, driver;
  std::vector<int> built;
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case &c = cases[k];
    const std::string base = "c" + std::to_string(k);
    std::string error;
    if (!write_module(*c.chart, c.folder, dir, base, error, c.inline_conditions)) {
      // Refused: the simulator must refuse the chart too, with that message.
      const Replay sim = simulate(c);
      if (sim.status != 6 || sim.err != c.trace + ":0: " + error + "\n")
        found.push_back(c.name + ": refused (" + error + ") but the simulator gave " +
                        std::to_string(sim.status) + " " + sim.err);
      continue;
    }
    built.push_back(static_cast<int>(k));
    unity << "#include \"" << base << ".c\"\n#define main " << base << "_main\n#include \""
          << base << "_trace.c\"\n#undef main\n";
  }
  if (built.empty()) return found;
  unity << "\n#include <stdio.h>\n\nstatic int run(int (*m)(int, char **), const char *trace,\n"
           "               const char *out, const char *err, const char *status)\n{\n"
           "  char *argv[4];\n  FILE *f;\n  int st;\n"
           "  argv[0] = (char *)\"trace\";\n  argv[1] = (char *)trace;\n"
           "  argv[2] = (char *)\"-states\";\n  argv[3] = 0;\n"
           "  fflush(stdout);\n  fflush(stderr);\n"
           "  if (!freopen(out, \"w\", stdout) || !freopen(err, \"w\", stderr)) return 1;\n"
           "  st = m(3, argv);\n  fflush(stdout);\n  fflush(stderr);\n"
           "  f = fopen(status, \"w\");\n  if (!f) return 1;\n  fprintf(f, \"%d\", st);\n"
           "  fclose(f);\n  return 0;\n}\n\nint main(void)\n{\n  int failed = 0;\n";
  auto c_string = [](const std::string &s) {
    std::string out = "\"";
    for (char ch : s) {
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    return out + "\"";
  };
  for (int k : built) {
    const std::string base = "c" + std::to_string(k);
    unity << "  failed |= run(" << base << "_main, " << c_string(cases[k].trace) << ", "
          << c_string(dir + "/" + base + ".out") << ", " << c_string(dir + "/" + base + ".err")
          << ", " << c_string(dir + "/" + base + ".status") << ");\n";
  }
  unity << "  return failed;\n}\n";
  test_support::write_file(dir + "/all.c", unity.str());
  const test_support::RunResult cc =
      test_support::run_command(compiler + " " + strict_flags() + " " + optimisation + " -o all all.c", dir);
  if (cc.status != 0) {
    found.push_back("the generated code does not compile with " + compiler + ":\n" +
                    cc.err.substr(0, 4000));
    return found;
  }
  const test_support::RunResult run = test_support::run_command("./all", dir);
  if (run.status != 0) {
    found.push_back("the generated program failed: " + run.err.substr(0, 4000));
    return found;
  }
  for (int k : built) {
    const std::string base = dir + "/c" + std::to_string(k);
    Replay gen;
    gen.out = test_support::read_file(base + ".out");
    gen.err = test_support::read_file(base + ".err");
    gen.status = std::stoi("0" + test_support::read_file(base + ".status"));
    const Replay sim = simulate(cases[k]);
    if (gen.status != sim.status || gen.out != sim.out || gen.err != sim.err)
      found.push_back(cases[k].name + ": simulator status " + std::to_string(sim.status) +
                      "\n" + sim.out + sim.err + "--- generated status " +
                      std::to_string(gen.status) + "\n" + gen.out + gen.err);
  }
  return found;
}

}  // namespace codegen_support
