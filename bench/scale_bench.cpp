// Costs that must stay linear in the size of what is read or checked: long
// quoted texts, large charts (MB/s, log included), the Orvane export of many
// components, the coherence check of many declarations and the condition
// parser on long conditions.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "bench_support.h"
#include "chartfile/parse_znt.h"
#include "bdd/bddpp.h"
#include "model/znt_norm.h"

namespace {

std::string scratch(const std::string &name) {
  static std::string dir = [] {
    char tmpl[] = "/tmp/zentix_scale_XXXXXX";
    const char *d = mkdtemp(tmpl);
    return std::string(d ? d : "/tmp");
  }();
  return dir + "/" + name;
}

using bench_support::QuietStdout;

// A one-star chart whose transition carries the given condition.
std::string one_condition_chart(const std::string &condition) {
  return "Name: m : basic_model:;\nType:\n;\nInput:\na: pure,\nb: pure\n;\nSensor:\n;\n"
         "Output:\n;\nLocal:\n;\nVariable:\n;\nRun:\n;\nFunction:\n;\nConstant:\n;\nPre:\n;\n"
         "Action:\n;\nStar:\nNS: \"s\" 2 3 : -1 : \n;\nTransition:\n"
         "From: 0 To: 0 By: : 1.5 2.5 0 \"" + condition + "\" / \n;\n";
}

std::string literals(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += i == 0 ? "a" : (i % 2 ? " and not b" : " or a");
  return text;
}

void load_file(benchmark::State &state, const std::string &path) {
  const double bytes = static_cast<double>(std::ifstream(path, std::ios::ate).tellg());
  QuietStdout quiet;
  for (auto _ : state) benchmark::DoNotOptimize(parse(path));
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// One quoted condition of 66 KB (10,000 literals).
void BM_LoadQuotedCondition66KB(benchmark::State &state) {
  const std::string path = scratch("condition66k.znt");
  std::ofstream(path) << one_condition_chart(literals(10000));
  load_file(state, path);
}

// One quoted text of 1 MB.
void BM_LoadQuotedText1MB(benchmark::State &state) {
  const std::string path = scratch("text1m.znt");
  std::ofstream(path) << one_condition_chart(std::string(1 << 20, 'x'));
  load_file(state, path);
}

// N stars and 2N transitions, as large_chart_bench builds them, one with a
// control point.
void write_chart(int n, const std::string &path) {
  bench_support::big_chart(n, true).put_znt(path, "big");
}

void BM_LoadStars(benchmark::State &state) {
  const std::string path = scratch("stars" + std::to_string(state.range(0)) + ".znt");
  write_chart(static_cast<int>(state.range(0)), path);
  load_file(state, path);
  state.SetComplexityN(state.range(0));
  std::remove(path.c_str());
  std::remove((path + ".log").c_str());
}

// The same loads as a batch command sees them: each in a fresh process
// (this program run with --load-once), whose heap the kernel must first
// hand out page by page. The time is the child's CPU time, user and system.
void BM_LoadStarsFreshProcess(benchmark::State &state) {
  const std::string path = scratch("fresh" + std::to_string(state.range(0)) + ".znt");
  write_chart(static_cast<int>(state.range(0)), path);
  const double bytes = static_cast<double>(std::ifstream(path, std::ios::ate).tellg());
  double total = 0;
  for (auto _ : state) {
    char self[] = "/proc/self/exe", option[] = "--load-once";
    std::string chart = path;
    char *argv[] = {self, option, &chart[0], nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start a loading process");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (total > 0) state.counters["MB/s"] = bytes / 1e6 * state.iterations() / total;
  std::remove(path.c_str());
  std::remove((path + ".log").c_str());
}

// The floor of the same load: reading the chart's bytes and writing as many
// bytes as its log holds, with nothing parsed (what `cat` does, twice).
void BM_CopyFloorStars(benchmark::State &state) {
  const std::string path = scratch("floor" + std::to_string(state.range(0)) + ".znt");
  write_chart(static_cast<int>(state.range(0)), path);
  {
    QuietStdout quiet;
    parse(path);
  }
  const double bytes = static_cast<double>(std::ifstream(path, std::ios::ate).tellg());
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::ifstream log_in(path + ".log", std::ios::binary);
    std::ofstream out(path + ".copy", std::ios::binary | std::ios::trunc);
    out << in.rdbuf() << log_in.rdbuf();
  }
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  for (const std::string &f : {path, path + ".log", path + ".copy"}) std::remove(f.c_str());
}

// 2N stars in N unlinked pairs: N components, each with its initial
// transition, a condition over an input and an action on an output.
void BM_OrvaneExportComponents(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  znt_tpen_fichier chart("big", 2, {"integer"}, {{"pure", "a"}, {"integer", "b"}}, {},
                         {{"pure", "o"}}, {}, {}, {}, {}, {}, {{"pa", "o", "---"}}, {"emit o"});
  std::list<znt_tpen_etat> states;
  std::list<znt_tpen_transition> transitions;
  for (int i = 0; i < n; ++i) {
    states.emplace_back(1, "p" + std::to_string(i), (i % 100) * 4.0, (i / 100) * 3.0,
                        znt_run_instance(-1, ""));
    states.emplace_back(1, "q" + std::to_string(i), (i % 100) * 4.0 + 2, (i / 100) * 3.0,
                        znt_run_instance(-1, ""));
    transitions.emplace_back(-1, 2 * i, 1, std::vector<double>{0.0, 0.0}, 0.5, 0.5, 0, "",
                             list_int{});
    transitions.emplace_back(2 * i, 2 * i + 1, 0, std::vector<double>{}, 0.5, 0.5, 0, "a",
                             list_int{0});
  }
  chart.parse_etats(states);
  chart.parse_transitions(transitions);
  chart.update_simple_connexite();
  chart.raj_pre_post_transitions();
  const std::string path = scratch("components.ov");
  for (auto _ : state) chart.put_ov(path, "big");
  state.SetComplexityN(n);
}

// N inputs, N outputs, N locals (and N variables, sensors, pres), distinct
// names but for one clash per category.
void BM_CoherenceCheck(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  auto names = [n](const char *prefix) {
    std::list<znt_declaration_variables> l;
    for (int i = 0; i < n; ++i) l.emplace_back("integer", prefix + std::to_string(i));
    l.emplace_back("pure", "shared");
    return l;
  };
  std::list<znt_declaration_pres> pres;
  for (int i = 0; i < n; ++i) pres.emplace_back("pre" + std::to_string(i), "i" + std::to_string(i), "---");
  znt_tpen_fichier chart("big", 3, {"integer"}, names("i"), names("s"), names("o"), names("l"),
                         names("v"), {}, {}, {}, pres, {});
  String report;
  for (auto _ : state)
    benchmark::DoNotOptimize(chart.test_exclusion_ES_et_coherence_type_definition_pre(report));
  state.SetComplexityN(n);
}

// A condition of N literals over two signals.
void BM_ConditionParser(benchmark::State &state) {
  const std::string text = literals(static_cast<int>(state.range(0)));
  bddpp_manager manager;
  manager.New_var_last("a");
  manager.New_var_last("b");
  for (auto _ : state) {
    int status = 1;
    benchmark::DoNotOptimize(manager.Parse_expression(text, status));
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadQuotedCondition66KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQuotedText1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStars)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_LoadStarsFreshProcess)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_CopyFloorStars)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OrvaneExportComponents)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoherenceCheck)->Arg(10000)->Arg(30000)->Arg(90000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConditionParser)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  // The child of BM_LoadStarsFreshProcess: one load, nothing printed.
  if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0) {
    QuietStdout quiet;
    return parse(argv[2]) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
