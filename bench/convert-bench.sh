#!/usr/bin/env bash
# Times quavel-convert as a user runs it, whole processes, on the jobs users run over folders:
# MIDI -> PDF, MIDI -> song file, song file -> PDF and MIDI -> WAV. Each job is set beside the
# floor, a plain copy (cp) of the bytes it wrote, and every WAV job beside FluidSynth's own
# renderer (fluidsynth -ni -F) with the same SoundFont, when fluidsynth is installed.
#
#   bench/convert-bench.sh BUILD_DIR [RUNS]
#
# Builds nothing: BUILD_DIR must hold cli/quavel-convert and bench/make_bench_song (a build with
# QUAVEL_BENCH on). RUNS (default 5; WAV jobs at most 3) runs of each command alternate with the
# runs of its floor and reference, and the medians are printed. Not part of the test suite or CI:
# it takes a few minutes and its figures depend on the machine and its load.
#
# Environment: QUAVEL_SOUNDFONT (default /usr/share/sounds/sf2/TimGM6mb.sf2, as the tests use),
# QUAVEL_BENCH_LONG=1 adds the 16 x 2,000-bar WAV (66 minutes of music, several minutes a run).
set -euo pipefail

build=${1:?usage: convert-bench.sh BUILD_DIR [RUNS]}
runs=${2:-5}
convert="$build/cli/quavel-convert"
make_song="$build/bench/make_bench_song"
soundfont=${QUAVEL_SOUNDFONT:-/usr/share/sounds/sf2/TimGM6mb.sf2}
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in "$convert" "$make_song"; do
  [[ -x $tool ]] || { echo "missing $tool (build with QUAVEL_BENCH=ON)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quavel-convert-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The inputs: regular songs of the sizes the figures are known for, and a real MIDI file.
"$make_song" 3 332 16 "$work/three-tracks.mid"  # 3 tracks, 83 pages
"$make_song" 2 670 16 "$work/piano.mid"         # 2 staves, 192 KB
"$make_song" 16 200 16 "$work/16x200.mid"
"$make_song" 16 2000 16 "$work/16x2000.mid"
"$make_song" 16 200 16 "$work/16x200.mus"
"$make_song" 16 2000 16 "$work/16x2000.mus"
cp "$here/tests/midi/fixtures/Solitude.mid" "$work/Solitude.mid"

now() { date +%s%N; }
# Seconds one run of the command takes, its output thrown away.
seconds() {
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(now)
  echo "scale=4; ($end - $start) / 1000000000" | bc
}
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf '%-34s %9s %9s %8s %11s %8s\n' job seconds floor ratio fluidsynth speed-up
# job NAME RUNS OUTPUT REFERENCE-COMMAND-OR-EMPTY -- CONVERT-ARGUMENTS...
job() {
  local name=$1 n=$2 out=$3 reference=$4
  shift 5
  local times=() floors=() refs=() i
  for ((i = 0; i < n; i++)); do
    times+=("$(seconds "$convert" "$@" --force)")
    floors+=("$(seconds cp "$out" "$work/floor-copy")")
    if [[ -n $reference ]]; then refs+=("$(seconds bash -c "$reference")"); fi
  done
  local t f r="" speed=""
  t=$(printf '%s\n' "${times[@]}" | median)
  f=$(printf '%s\n' "${floors[@]}" | median)
  if [[ -n $reference ]]; then
    r=$(printf '%s\n' "${refs[@]}" | median)
    speed=$(echo "scale=2; $r / $t" | bc)x
  fi
  printf '%-34s %9.3f %9.4f %7.1fx %11s %8s\n' "$name" "$t" "$f" "$(echo "$t / $f" | bc -l)" \
    "${r:--}" "${speed:--}"
}

for input in three-tracks piano 16x200 16x2000; do
  job "MIDI -> PDF   $input" "$runs" "$work/$input.pdf" "" -- \
    "$work/$input.mid" "$work/$input.pdf"
done
for input in three-tracks 16x2000; do
  job "MIDI -> song  $input" "$runs" "$work/$input-out.mus" "" -- \
    "$work/$input.mid" "$work/$input-out.mus"
done
for input in 16x200 16x2000; do
  job "song -> PDF   $input" "$runs" "$work/$input-song.pdf" "" -- \
    "$work/$input.mus" "$work/$input-song.pdf"
done

wav_inputs=(Solitude 16x200)
[[ ${QUAVEL_BENCH_LONG:-0} == 1 ]] && wav_inputs+=(16x2000)
wav_runs=$((runs < 3 ? runs : 3))
if [[ ! -r $soundfont ]]; then
  echo "no SoundFont at $soundfont: WAV jobs left out" >&2
  exit 0
fi
for input in "${wav_inputs[@]}"; do
  reference=""
  if command -v fluidsynth >/dev/null; then
    reference="fluidsynth -ni -F '$work/fluidsynth.wav' -r 44100 '$soundfont' '$work/$input.mid'"
  fi
  job "MIDI -> WAV   $input" "$wav_runs" "$work/$input.wav" "$reference" -- \
    "$work/$input.mid" "$work/$input.wav" --soundfont "$soundfont"
done
