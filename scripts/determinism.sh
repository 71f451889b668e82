#!/usr/bin/env bash
# Records the input of a headless run, replays it three times and compares the state hashes (every
# transform and rigidbody of the world, and the paint masks read back) after the same number of steps: they must be identical.
#   scripts/determinism.sh [--steps N] [--runs R] [--daub BIN]
# Without a binary it builds the release preset. Long form: --steps 10000.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
steps=10000
runs=3
daub=""
while [ $# -gt 0 ]; do
  case "$1" in
    --steps) steps=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --daub) daub=$2; shift 2 ;;
    *) echo "determinism.sh: unknown option '$1' (see the head of the script)" >&2; exit 2 ;;
  esac
done
if [ -z "$daub" ]; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  cmake --preset release -S "$root" >/dev/null
  cmake --build "$root/build/release" --target daub -j4 >/dev/null
  daub="$root/build/release/app/daub/daub"
fi
export DAUB_ASSETS="${DAUB_ASSETS:-$root/assets}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The player of the recorded run taps on an uneven rhythm, so that shots land at varied moments.
python3 - "$steps" >"$work/taps.json" <<'PY'
import json, sys
end, t, actions, i = int(sys.argv[1]) / 60.0, 0.5, [], 0
while t < end:
    actions += [{"time": round(t, 3), "type": "press", "x": 0.5, "y": 0.3},
                {"time": round(t + 0.1, 3), "type": "release"}]
    t += (1.1, 1.7, 1.3)[i % 3]
    i += 1
json.dump({"actions": actions}, sys.stdout)
PY
common=(--headless --frames "$steps" --size 108x192 --state-hash)
"$daub" "${common[@]}" --input "$work/taps.json" --record "$work/recorded.json" --data-dir "$work/rec" \
  >"$work/recorded.out" 2>&1
hashes=()
for ((r = 1; r <= runs; ++r)); do
  "$daub" "${common[@]}" --input "$work/recorded.json" --data-dir "$work/run$r" >"$work/run$r.out" 2>&1
  # Every level's end and the last step: the whole sequence must agree, not only the last hash.
  grep -oE 'state hash: [0-9a-f]+ (at the end of level [0-9]+|after [0-9]+ frames)' "$work/run$r.out" \
    >"$work/run$r.hashes" || true
  hash=$(grep -oE 'state hash: [0-9a-f]+ after' "$work/run$r.out" | awk '{print $3}')
  [ -n "$hash" ] || { echo "determinism: run $r printed no hash"; tail -n 5 "$work/run$r.out"; exit 1; }
  hashes+=("$hash")
done
levels=$(grep -cE '^level [0-9]+: (victory|defeat)' "$work/run1.out" || true)
masks=$(grep -oE 'over [0-9]+ masks' "$work/run1.out" | awk '{print $2}' | sort -n | tail -n1)
echo "determinism: $runs replays of $steps steps ($levels levels finished, $(wc -l <"$work/run1.hashes") hashes each," \
  "up to ${masks:-0} paint masks): ${hashes[*]}"
grep -m1 'state hash: .* after' "$work/run1.out" | sed 's/^/determinism: the first replay: /'
for ((r = 2; r <= runs; ++r)); do
  if ! cmp -s "$work/run1.hashes" "$work/run$r.hashes"; then
    echo "determinism: replay $r differs from the first:"
    diff "$work/run1.hashes" "$work/run$r.hashes" | head -n 10
    exit 1
  fi
done
