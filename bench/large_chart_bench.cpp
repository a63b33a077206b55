// Load, check and export times of large charts: N stars and 2N transitions,
// every star with two complementary outgoing transitions.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

#include "bench_support.h"
#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"

namespace {

// Builds the chart in memory.
znt_tpen_fichier make_chart(int n) { return bench_support::big_chart(n, false); }

// One saved chart file per size, written once per run into a fresh /tmp folder.
const std::string &chart_file(int n) {
  // Caches one saved file per size: the first request for a size builds and writes it, and later
  // requests return the stored path, which std::map keeps valid as other sizes are added.
  static std::map<int, std::string> files;
  auto it = files.find(n);
  if (it != files.end()) return it->second;
  // mkdtemp replaces the XXXXXX in this writable buffer, so each size gets its own new folder.
  char dir[] = "/tmp/zentix_bench_XXXXXX";
  std::string path = std::string(mkdtemp(dir)) + "/big" + std::to_string(n) + ".znt";
  make_chart(n).put_znt(path, "big");
  return files[n] = path;
}

using bench_support::QuietStdout;

void BM_Load(benchmark::State &state) {
  // Asking for the file before silencing means any output from writing it on first use still
  // reaches standard output; the quiet object restores it when the function returns.
  const std::string &path = chart_file(state.range(0));
  QuietStdout quiet;
  for (auto _ : state) benchmark::DoNotOptimize(parse(path));
  // Records n so that Complexity() can fit the measured times against the star count.
  state.SetComplexityN(state.range(0));
}

void BM_Save(benchmark::State &state) {
  znt_tpen_fichier chart = make_chart(state.range(0));
  // Saves beside the loaded file under another name, so the file BM_Load parses is never
  // overwritten; every iteration rewrites the same path.
  std::string path = chart_file(state.range(0)) + ".saved.znt";
  for (auto _ : state) chart.put_znt(path, "big");
  state.SetComplexityN(state.range(0));
}

void BM_Determinism(benchmark::State &state) {
  znt_tpen_fichier chart = make_chart(state.range(0));
  String report;
  for (auto _ : state) benchmark::DoNotOptimize(chart.test_determinisme(report));
  state.SetComplexityN(state.range(0));
}

void BM_Coherence(benchmark::State &state) {
  znt_tpen_fichier chart = make_chart(state.range(0));
  String report;
  for (auto _ : state)
    benchmark::DoNotOptimize(chart.test_exclusion_ES_et_coherence_type_definition_pre(report));
  state.SetComplexityN(state.range(0));
}

void BM_ExportXfig(benchmark::State &state) {
  znt_tpen_fichier chart = make_chart(state.range(0));
  std::string path = chart_file(state.range(0)) + ".fig";
  for (auto _ : state) chart.put_xfig(path, "big");
  state.SetComplexityN(state.range(0));
}

void BM_ExportOrvane(benchmark::State &state) {
  znt_tpen_fichier chart = make_chart(state.range(0));
  std::string path = chart_file(state.range(0)) + ".ov";
  for (auto _ : state) chart.put_ov(path, "big");
  state.SetComplexityN(state.range(0));
}

void BM_ExportSvg(benchmark::State &state) {
  znt_tpen_fichier chart = make_chart(state.range(0));
  std::string path = chart_file(state.range(0)) + ".svg";
  for (auto _ : state) chart.put_inkscape(path, "big");
  state.SetComplexityN(state.range(0));
}

void BM_Components(benchmark::State &state) {
  znt_tpen_fichier chart = make_chart(state.range(0));
  // big_chart has already computed the components once; each iteration recomputes them on that
  // finished chart.
  for (auto _ : state) chart.update_simple_connexite();
  state.SetComplexityN(state.range(0));
}

// Sizes of 1,000, 10,000 and 100,000 stars, that is 2,001 to 200,001 transitions counting the
// initial one; Complexity() with no argument lets the library pick the best-fitting order.
void sizes(benchmark::internal::Benchmark *b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
}

}  // namespace

// Whichever benchmark first asks for a size writes its file; the others reuse it.
BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_Components)->Apply(sizes);
BENCHMARK(BM_Determinism)->Apply(sizes);
BENCHMARK(BM_Coherence)->Apply(sizes);
BENCHMARK(BM_ExportXfig)->Apply(sizes);
BENCHMARK(BM_ExportOrvane)->Apply(sizes);
BENCHMARK(BM_ExportSvg)->Apply(sizes);

BENCHMARK_MAIN();
