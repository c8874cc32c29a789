#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite twice, with warnings as errors:
# a Release build (the build scripts/start.sh starts), from which it also packs and checks the
# .deb, and a Debug build with AddressSanitizer + UndefinedBehaviorSanitizer (LeakSanitizer on).
# Last, scripts/run-fuzzers.sh builds with clang and without Qt, runs the tests that need no Qt
# there and fuzzes each target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-debian.sh

jobs=${QUAVEL_JOBS:-2}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"

status=0
run_suite() {
  local dir=$1; shift
  echo "=== build $dir ==="
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  echo "=== test $dir ==="
  ctest --test-dir "$dir" -j "$jobs" --timeout 300 --output-on-failure || status=1
}

run_suite build -DCMAKE_BUILD_TYPE=Release -DQUAVEL_WERROR=ON
echo "=== Debian package from build ==="
scripts/build-deb.sh build || status=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQUAVEL_SANITIZE=ON -DQUAVEL_BENCH=OFF \
  -DQUAVEL_WERROR=ON
bash scripts/run-fuzzers.sh 30 || status=1

if [ $status -ne 0 ]; then echo "TESTS FAILED"; else echo "ALL TESTS PASSED"; fi
exit $status
