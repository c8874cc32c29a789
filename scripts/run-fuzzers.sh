#!/usr/bin/env bash
# Builds Quavel with clang, AddressSanitizer + UndefinedBehaviorSanitizer and without Qt in
# build-fuzz, runs the tests there (model, MIDI, MusicXML, score layout and drawing, converter:
# none may need Qt), then runs each libFuzzer target for SECONDS seconds, starting from the seed files.
# Usage: scripts/run-fuzzers.sh [SECONDS]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${QUAVEL_JOBS:-2}
dir=build-fuzz

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUAVEL_FUZZ=ON -DQUAVEL_WITH_QT=OFF -DQUAVEL_BENCH=OFF -DQUAVEL_WERROR=ON >/dev/null
cmake --build "$dir" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# fontconfig's own caches stay until the process ends; the suppressions name them.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}

echo "=== test $dir (without Qt) ==="
tests_status=0
ctest --test-dir "$dir" -j "$jobs" --timeout 300 --output-on-failure || tests_status=1

status=0
run_fuzzer() {
  local name=$1; shift
  local corpus="$dir/corpus/$name"
  mkdir -p "$corpus" "$dir/artifacts"
  echo "=== fuzz $name for ${seconds}s ==="
  # New inputs go to the working corpus; the seed folders stay as they are.
  "$dir/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$name-" \
    "$corpus" "$@" </dev/null || status=1
}

run_fuzzer midi_reader_fuzzer -dict=fuzz/midi.dict tests/midi/fixtures fuzz/seeds/midi
run_fuzzer song_file_fuzzer fuzz/seeds/song
run_fuzzer musicxml_reader_fuzzer -dict=fuzz/musicxml.dict tests/musicxml/fixtures \
  fuzz/seeds/musicxml
run_fuzzer score_fuzzer -dict=fuzz/score.dict examples fuzz/seeds/score fuzz/seeds/song

if [ $tests_status -ne 0 ]; then echo "TESTS WITHOUT QT FAILED (see above)"; fi
if [ $status -ne 0 ]; then echo "FUZZING FOUND A FAULT (see $dir/artifacts)"; fi
exit $((status | tests_status))
