// The generated C against the simulator, side by side in one run: reactions
// per second on the 500-star, 10-component chart of simulate_bench (the
// module built with gcc -O2 and loaded as a shared library, through a shim
// that sets the inputs); then, for a 10,000-star chart of the same shape,
// the time to compile the chart and generate the C, the gcc -O2 compile
// time of the module and its object size per star; the same for a chart of
// that shape whose stars all differ (each its own conditions).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "bench_support.h"
#include "reactions.h"
#include "codegen/c_generator.h"
#include "semantics/compiled_chart.h"
#include "simulate/simulator.h"

namespace {

// Folder for the generated files, removed at exit.
struct Work {
  std::string dir;
  Work() {
    char tmpl[] = "/tmp/zentix_codegen_bench_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~Work() {
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
    }
  }
};

void write(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool generate(const znt_tpen_fichier &chart, const std::string &dir, std::string &error) {
  zsem::Compile_result compiled = zsem::compile(chart, ".");
  if (!compiled.chart) {
    error = compiled.errors.front().message;
    return false;
  }
  const zcgen::C_module m = zcgen::generate_c(*compiled.chart, "bench", "bench");
  write(dir + "/bench.h", m.header);
  write(dir + "/bench.c", m.source);
  return true;
}

// The bench chart's module, built with gcc -O2 as a shared library.
struct Module {
  void *handle = nullptr;
  size_t (*size)() = nullptr;
  void (*reset)(void *) = nullptr;
  int (*tick)(void *, unsigned) = nullptr;
};

bool load_module(bool with_locals, const Work &work, Module &m, std::string &error) {
  if (!generate(bench_support::reaction_chart(10, 50, with_locals), work.dir, error)) return false;
  write(work.dir + "/shim.c",
        "#include \"bench.h\"\n"
        "size_t shim_size(void) { return sizeof(bench_state); }\n"
        "void shim_reset(void *s) { bench_reset((bench_state *)s); }\n"
        "int shim_tick(void *p, unsigned in)\n{\n  bench_state *s = (bench_state *)p;\n"
        "  s->in_a = in & 1u;\n  s->in_b = (in >> 1) & 1u;\n  s->in_c = (in >> 2) & 1u;\n"
        "  return bench_tick(s);\n}\n");
  const std::string lib = work.dir + (with_locals ? "/liblocals.so" : "/libinputs.so");
  const std::string cmd = "cd '" + work.dir + "' && gcc -std=c99 -O2 -shared -fPIC -o '" + lib +
                          "' bench.c shim.c";
  if (std::system(cmd.c_str()) != 0) {
    error = "gcc failed";
    return false;
  }
  m.handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m.handle) {
    error = dlerror();
    return false;
  }
  m.size = reinterpret_cast<size_t (*)()>(dlsym(m.handle, "shim_size"));
  m.reset = reinterpret_cast<void (*)(void *)>(dlsym(m.handle, "shim_reset"));
  m.tick = reinterpret_cast<int (*)(void *, unsigned)>(dlsym(m.handle, "shim_tick"));
  return m.size && m.reset && m.tick;
}

void generated(benchmark::State &state, bool with_locals) {
  Work work;
  Module m;
  std::string error;
  if (!load_module(with_locals, work, m, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<char> memory(m.size());
  m.reset(memory.data());
  const std::vector<unsigned> masks = bench_support::reaction_inputs();
  size_t n = 0;
  for (auto _ : state) {
    if (m.tick(memory.data(), masks[n++ % masks.size()]) != 0) {
      state.SkipWithError("the generated module stopped on an error");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.counters["reactions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Simulator_inputs_only(benchmark::State &state) {
  bench_support::simulator_reactions(state, false);
}
void BM_Generated_inputs_only(benchmark::State &state) { generated(state, false); }
void BM_Simulator_with_locals(benchmark::State &state) {
  bench_support::simulator_reactions(state, true);
}
void BM_Generated_with_locals(benchmark::State &state) { generated(state, true); }

// 10,000 stars: 20 components of 500.
const int big_components = 20, big_stars = 500;

// A condition drawn at random over the inputs a, b and c, depth levels deep.
String random_condition(std::mt19937 &rng, int depth) {
  static const char *const inputs[] = {"a", "b", "c"};
  static const char *const ops[] = {" and ", " or ", " xor "};
  if (depth == 0 || rng() % 5 == 0) return String(rng() % 3 ? "" : "not ") + inputs[rng() % 3];
  const String left = random_condition(rng, depth - 1), right = random_condition(rng, depth - 1);
  return "(" + left + ops[rng() % 3] + right + ")";
}

// The big chart's shape, but every star leaves on two conditions of its own
// drawn at random, so that no two stars react alike.
znt_tpen_fichier differing_chart(int components, int stars_per_component) {
  std::mt19937 rng(11);
  std::list<znt_declaration_variables> inputs = {{"pure", "a"}, {"pure", "b"}, {"pure", "c"}};
  std::list<znt_declaration_variables> outputs;
  list_String actions;
  for (int k = 0; k < components; ++k) {
    outputs.emplace_back("pure", "O" + std::to_string(k));
    actions.push_back("emit O" + std::to_string(k));
  }
  znt_tpen_fichier chart("bench", 3, {"pure"}, inputs, {}, outputs, {}, {}, {}, {}, {}, {},
                         actions);
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
  for (int k = 0; k < components; ++k) {
    const int first = k * stars_per_component;
    transitions.emplace_back(-1, first, 1, std::vector<double>{}, 0.0, 0.0, 0, "", list_int{});
    for (int i = 0; i < stars_per_component; ++i) {
      const int s = first + i;
      states.emplace_back(1, "s" + std::to_string(s), i * 2.0, k * 3.0, znt_run_instance(),
                          list_int{k});
      transitions.emplace_back(s, first + (i + 1) % stars_per_component, 1, std::vector<double>{},
                               0.0, 0.0, 1, random_condition(rng, 3), list_int{k});
      transitions.emplace_back(s, first + (i + 7) % stars_per_component, 0, std::vector<double>{},
                               0.0, 0.0, 2, random_condition(rng, 3), list_int{});
    }
  }
  chart.parse_etats(states);
  chart.parse_transitions(transitions);
  chart.raj_pre_post_transitions();
  chart.update_simple_connexite();
  return chart;
}

znt_tpen_fichier big_chart(bool differing) {
  return differing ? differing_chart(big_components, big_stars)
                   : bench_support::reaction_chart(big_components, big_stars, true);
}

void generate_big(benchmark::State &state, bool differing) {
  znt_tpen_fichier chart = big_chart(differing);
  size_t bytes = 0;
  for (auto _ : state) {
    zsem::Compile_result compiled = zsem::compile(chart, ".");
    if (!compiled.chart) {
      state.SkipWithError("the chart does not compile");
      break;
    }
    const zcgen::C_module m = zcgen::generate_c(*compiled.chart, "bench", "bench");
    bytes = m.header.size() + m.source.size() + m.trace.size();
  }
  state.counters["C bytes"] = static_cast<double>(bytes);
}

void BM_Generate_10000_stars(benchmark::State &state) { generate_big(state, false); }
void BM_Generate_10000_differing_stars(benchmark::State &state) { generate_big(state, true); }

double children_cpu_seconds() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// gcc -O2 -c of a 10,000-star module, timed by its wall and CPU time, and
// the object's size (text and data, as size(1) counts them) per star.
void gcc_big(benchmark::State &state, bool differing) {
  Work work;
  std::string error;
  if (!generate(big_chart(differing), work.dir, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string cmd = "cd '" + work.dir + "' && gcc -std=c99 -O2 -c bench.c -o bench.o";
  double cpu = 0;
  for (auto _ : state) {
    const double before = children_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("gcc failed");
      return;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu = children_cpu_seconds() - before;
  }
  const std::string sizes = work.dir + "/sizes";
  if (std::system(("size '" + work.dir + "/bench.o' > '" + sizes + "'").c_str()) != 0) return;
  std::ifstream in(sizes);
  std::string header;
  std::getline(in, header);
  double text = 0, data = 0, bss = 0;
  in >> text >> data >> bss;
  state.counters["gcc CPU s"] = cpu;
  state.counters["object bytes/star"] = (text + data) / (big_components * big_stars);
}

void BM_Gcc_O2_10000_stars(benchmark::State &state) { gcc_big(state, false); }
void BM_Gcc_O2_10000_differing_stars(benchmark::State &state) { gcc_big(state, true); }

BENCHMARK(BM_Simulator_inputs_only);
BENCHMARK(BM_Generated_inputs_only);
BENCHMARK(BM_Simulator_with_locals);
BENCHMARK(BM_Generated_with_locals);
BENCHMARK(BM_Generate_10000_stars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gcc_O2_10000_stars)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate_10000_differing_stars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gcc_O2_10000_differing_stars)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
