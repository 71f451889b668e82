#!/usr/bin/env bash
# Builds the loader fuzz targets with clang and the sanitizers (build/fuzz) and runs one or all of them for a
# bounded time on their seeds: fuzz/seeds and the game's own files of that kind. New inputs go to
# build/fuzz-corpus/<target>, findings to build/fuzz-findings/<target>-*. Prints the executions of each target.
#   fuzz/run.sh [--seconds N] [--jobs J] [--no-build] [--build-dir DIR] [TARGET|all] [-- libFuzzer flags...]
# TARGET is one of: scene (scenes, prefabs, build lists and data files), clip, controller, material, sprite,
# pose (stored pose assets), settings, input (scripted input files). --seconds is per target; --jobs runs
# that many fuzzing processes on one target at a time. Exits 1 on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
jobs=1
build=1
dir="$root/build/fuzz"
target=all
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --build-dir) dir=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "run.sh: unknown option '$1' (see the head of the script)" >&2; exit 2 ;;
    *) target=$1; shift ;;
  esac
done
all=(scene clip controller material sprite pose settings input)
if [ "$target" = all ]; then
  targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $target "* ]]; then
  targets=("$target")
else
  echo "run.sh: unknown target '$target' (one of: ${all[*]}, all)" >&2
  exit 2
fi
binary_of() { [ "$1" = scene ] && echo "$dir/fuzz/scene_loader_fuzz" || echo "$dir/fuzz/$1_fuzz"; }

if [ "$build" -eq 1 ]; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAUB_SANITIZE=ON -DDAUB_BUILD_FUZZ=ON -DDAUB_BUILD_BENCH=OFF \
    -DDAUB_BUILD_TESTS=OFF >/dev/null
  names=()
  for t in "${targets[@]}"; do names+=("$(basename "$(binary_of "$t")")"); done
  cmake --build "$dir" --target "${names[@]}" -j"${DAUB_FUZZ_BUILD_JOBS:-4}"
fi

# The seeds of each target: the hand-made ones and the game's files of that kind.
seeds_of() {
  case "$1" in
    scene) echo "$root/fuzz/seeds/content $root/assets/scenes $root/assets/prefabs" ;;
    clip) find "$root/assets/animation" -name '*.clip.json' -printf '%h\n' | sort -u | tr '\n' ' ' ;;
    controller) find "$root/assets/animation" -name '*.controller.json' -printf '%h\n' | sort -u | tr '\n' ' ' ;;
    material) echo "$root/assets/materials" ;;
    sprite) find "$root/assets/ui" -name '*.sprite.json' -printf '%h\n' | sort -u | tr '\n' ' ' ;;
    pose) echo "$root/assets/Scripts/ScriptableObjects" ;;
    settings) echo "$root/fuzz/seeds/settings" ;;
    input) echo "$root/fuzz/seeds/input" ;;
  esac
}

export DAUB_ASSETS="$root/assets"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
findings="$root/build/fuzz-findings"
mkdir -p "$findings"
status=0
for t in "${targets[@]}"; do
  binary=$(binary_of "$t")
  [ -x "$binary" ] || { echo "run.sh: no fuzzer binary '$binary'" >&2; exit 2; }
  corpus="${DAUB_FUZZ_CORPUS:-$root/build/fuzz-corpus}/$t"
  mkdir -p "$corpus"
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs" -ignore_crashes=0)
  log="$findings/$t.log"
  # shellcheck disable=SC2046  # the seed folders are words
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -dict="$root/fuzz/content.dict" -artifact_prefix="$findings/$t-" -print_final_stats=1 \
      "${parallel[@]}" "${extra[@]}" "$corpus" $(seeds_of "$t") >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log)"
    status=1
  fi
  # The executions: the final statistics of one process, or the last status line of a forked run.
  if [ "$jobs" -gt 1 ]; then
    execs=$(grep -oE '^#[0-9]+:' "$log" | tail -n1 | tr -d '#:')
  else
    execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -n1 | awk '{print $2}')
  fi
  execs=${execs:-0}
  echo "fuzz $t: $execs executions in $seconds s ($((execs / (seconds > 0 ? seconds : 1))) per second, $jobs jobs), $result"
done
exit "$status"
