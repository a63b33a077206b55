#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time,
# seeded with the example charts and the test fixtures. Any crash, hang,
# leak or sanitizer report fails the run. ZENTIX_FUZZ_SECONDS sets the time
# per target (default 60).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZENTIX_FUZZ_BUILD:-$top/build-fuzz}
seconds=${ZENTIX_FUZZ_SECONDS:-60}

# The archiver is binutils' on every machine (CMake would pick LLVM's where
# it happens to be installed).
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DZENTIX_FUZZ=ON -DZENTIX_EDITOR=OFF \
  -DZENTIX_TESTS=OFF -DZENTIX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_AR=/usr/bin/ar -DCMAKE_RANLIB=/usr/bin/ranlib
cmake --build "$build" -j "$(nproc)" --target chartfile_fuzz condition_fuzz export_fuzz \
  simulate_fuzz analysis_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/charts" "$work/conditions" "$work/simulations" "$work/analyses"
cp "$top"/examples/*.znt "$top"/tests/data/*.znt "$work/charts/"
cp "$top"/tests/fuzz_corpus/conditions/* "$work/conditions/" 2>/dev/null || true
printf 'a and b\nnot a or c\n< 2 > a\n(a xor b) xnor [c]\n' > "$work/conditions/seed"
# Simulations: a chart, "%%", its run chart, "%%", a trace.
for example in abro local causality; do
  run_chart="$top/examples/abro_ab.znt"
  [ "$example" = abro ] || run_chart=/dev/null
  { cat "$top/examples/$example.znt"; printf '\n%%%%\n'; cat "$run_chart";
    printf '\n%%%%\n'; cat "$top/examples/$example.trace"; } > "$work/simulations/$example"
done

# Analyses: a chart, then optionally "%%" and a property file.
cp "$work"/charts/* "$work/analyses/"
for example in abro toggle vending two_lights; do
  { cat "$top/examples/$example.znt"; printf '\n%%%%\nnever O and R\nreachable @Done\n# c\n';
    printf 'never pre(A) or @Wait/GotA\n'; } > "$work/analyses/props_$example"
done
# The layout engine keeps a few allocations for the process's life (the
# tests' suppressions name them).
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0

# Inputs that fail are kept in the build folder, to become test fixtures.
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
run() {
  local target=$1 corpus=$2
  echo "fuzzing $target for ${seconds}s"
  (cd "$work" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2048 -max_len=8192 -close_fd_mask=3 \
    -artifact_prefix="$artifacts/$target-" "$corpus")
}
run chartfile_fuzz "$work/charts"
run export_fuzz "$work/charts"
run condition_fuzz "$work/conditions"
run simulate_fuzz "$work/simulations"
run analysis_fuzz "$work/analyses"
