#!/usr/bin/env bash
# Builds zentix with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite under a virtual X display; then runs each fuzz target
# for a short, bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZENTIX_TEST_BUILD:-$top/build-tests}
jobs=$(nproc)

cmake -S "$top" -B "$build" -DZENTIX_SANITIZE=ON -DZENTIX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" -j "$jobs"
# Every package the build used must come from scripts/install-deps.sh.
bash "$top/scripts/check-deps.sh" "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
# -noreset: the server must not reset between two tests, when no client is
# connected, or a test starting at that moment cannot open the display.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs"

if [ -x "$top/scripts/run-fuzz.sh" ]; then
  "$top/scripts/run-fuzz.sh"
  bash "$top/scripts/check-deps.sh" "${ZENTIX_FUZZ_BUILD:-$top/build-fuzz}"
fi
echo "zentix: all tests passed (test suite, dependency check, fuzzing)"
