#!/usr/bin/env bash
# Builds the content-file fuzz target with clang (build/fuzz) and runs it for a bounded time on the seeds
# and the game's content files. New inputs go to build/fuzz-corpus, findings to build/fuzz-findings.
#   fuzz/run.sh [--seconds N] [-- libFuzzer flags...]
#   fuzz/run.sh --no-build [--seconds N] <fuzzer binary>     (how the smoke test runs it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
build=1
binary=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --) shift; extra=("$@"); break ;;
    *) binary=$1; shift ;;
  esac
done

if [ "$build" -eq 1 ]; then
  cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAUB_SANITIZE=ON -DDAUB_BUILD_FUZZ=ON -DDAUB_BUILD_BENCH=OFF >/dev/null
  cmake --build "$root/build/fuzz" --target scene_loader_fuzz -j6
  binary="$root/build/fuzz/fuzz/scene_loader_fuzz"
fi
[ -x "$binary" ] || { echo "run.sh: no fuzzer binary '$binary'" >&2; exit 2; }

corpus="${DAUB_FUZZ_CORPUS:-$root/build/fuzz-corpus}"
findings="$root/build/fuzz-findings"
mkdir -p "$corpus" "$findings"
seeds=("$root/fuzz/seeds")
for dir in scenes prefabs; do
  [ -d "$root/assets/$dir" ] && seeds+=("$root/assets/$dir")
done

export DAUB_ASSETS="$root/assets"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$root/fuzz/content.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
  "${extra[@]}" "$corpus" "${seeds[@]}"
