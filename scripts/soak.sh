#!/usr/bin/env bash
# Plays level after level in one headless process for N minutes, twice: under the dev preset (the
# sanitizers: reports and leaks at exit must be 0) and on the release build (resident memory must stay flat:
# once ten levels have loaded, the least a level holds at its load, loop after loop over the levels, stays
# within 8 MiB of the first such loop's; no frame, level loads included, at or above 700 ms after the
# start-up frame).
#   scripts/soak.sh --minutes N [--preset dev|release|both] [--size WxH] [--daub BIN] [--levels N] [--loop N]
# --daub plays that binary (built with the one --preset given) instead of building the preset. --levels ends
# the run after N levels, if the minutes have not ended it first. --loop N (default 20): after level N,
# level 1 comes again.
# The player: the runner's bot (it wins the shipped levels, so the run goes level after level). DRIVER=taps
# taps on a fixed rhythm through the scripted input instead, which loses to the first blow.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=1
presets=(dev release)
size=540x960
DRIVER=${DRIVER:-bot}
given=""
level_cap=()
loop=20
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --preset) [ "$2" = both ] && presets=(dev release) || presets=("$2"); shift 2 ;;
    --size) size=$2; shift 2 ;;
    --daub) given=$2; shift 2 ;;
    --levels) level_cap=(--levels "$2"); shift 2 ;;
    --loop) loop=$2; shift 2 ;;
    *) echo "soak.sh: unknown option '$1' (see the head of the script)" >&2; exit 2 ;;
  esac
done
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 DAUB_ASSETS="$root/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run's whole output stays in build/soak/<preset>-<size>.log.
status=0

# Arguments that make the player play: a tap every 1.5 s of game time for `seconds`.
driver_args() {
  local seconds=$1
  if [ "$DRIVER" = bot ]; then
    echo "--bot"
    return
  fi
  python3 - "$seconds" >"$work/taps.json" <<'PY'
import json, sys
end, t, actions = float(sys.argv[1]), 0.5, []
while t < end:
    actions += [{"time": round(t, 3), "type": "press", "x": 0.5, "y": 0.3},
                {"time": round(t + 0.1, 3), "type": "release"}]
    t += 1.5
json.dump({"actions": actions}, sys.stdout)
PY
  echo "--input $work/taps.json"
}

for preset in "${presets[@]}"; do
  if [ -n "$given" ]; then
    daub=$given
  else
    cmake --preset "$preset" -S "$root" >/dev/null
    cmake --build "$root/build/$preset" --target daub -j"${SOAK_BUILD_JOBS:-4}" >/dev/null
    daub="$root/build/$preset/app/daub/daub"
  fi
  # The run stops on the wall clock; the taps cover the game time of even a very fast build (1,200 frames
  # a second).
  seconds=$((minutes * 60))
  game_seconds=$((seconds * 20))
  rm -rf "$work/data"
  mkdir -p "$root/build/soak"
  log="$root/build/soak/$preset-$size.log"
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=0:${ASAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0:${UBSAN_OPTIONS:-}"
  began=$(date +%s)
  set +e
  # shellcheck disable=SC2046  # the driver's arguments are words
  "$daub" --headless --frames 100000000 --wall-seconds "$seconds" --size "$size" --data-dir "$work/data" --stats \
    --loop-levels "$loop" "${level_cap[@]}" $(driver_args "$game_seconds") >"$log" 2>&1
  code=$?
  set -e
  took=$(($(date +%s) - began))
  levels=$(grep -cE '^level [0-9]+: (victory|defeat)' "$log" || true)
  # A run ended by --levels sums up with its last level's outcome once more.
  [ "${#level_cap[@]}" -eq 0 ] || [ "$levels" -eq 0 ] || levels=$((levels - 1))
  reports=$(grep -cE '^(==[0-9]+==ERROR: AddressSanitizer|.*runtime error:)' "$log" || true)
  leaks=$(grep -cE '^==[0-9]+==ERROR: LeakSanitizer' "$log" || true)
  slowest=$(grep -oE 'slowest of the run [0-9.]+' "$log" | tail -n1 | awk '{print $5}')
  # level:resident at its end:resident at its load, one play each
  rss=$(grep -E '^stats: level [0-9]+, ' "$log" |
    sed -E 's/^stats: level ([0-9]+),.* resident ([0-9.]+) MiB, slowest.* at load resident ([0-9.]+) MiB.*/\1:\2:\3/' |
    tr '\n' ' ')
  frames=$(grep -oE ', [0-9]+ frames$' "$log" | tail -n1 | grep -oE '[0-9]+')
  echo "soak $preset: $levels levels in $took s (${frames:-?} frames, exit $code), sanitizer reports $reports, leaks $leaks," \
    "slowest frame ${slowest:-?} ms"
  [ "$code" -eq 0 ] || { echo "soak $preset: the run exited $code"; tail -n 20 "$log"; status=1; }
  [ "$levels" -ge 1 ] || { echo "soak $preset: no level was finished"; status=1; }
  if [ "$preset" = dev ]; then
    if [ "$reports" -ne 0 ] || [ "$leaks" -ne 0 ]; then
      grep -m5 -E 'ERROR: |runtime error:' "$log"
      status=1
    fi
  else
    echo "soak $preset: resident MiB per level (level:at its end:at its load): $rss"
    # A level's paint is made as it is hit, so what a level holds at its end depends on the play; what it
    # holds as it loads does not, but for what the level before left to be freed a frame later. So each loop
    # over the levels is judged by the least any of its levels held at its load. The caches fill over the
    # first loads whatever the loop's length (levels 1-3 looped: floors 123.6, 136.1, 142.6, then 140.6,
    # 140.0, 142.3, 139.9 MiB), so loops that begin before ten levels have loaded are not judged; after them,
    # every loop's floor must stay within 8 MiB of the first judged loop's. A leak lifts the floor from one
    # loop to the next.
    verdict=$(python3 - "$rss" <<'PY'
import sys
loops, last = [], None
for play in sys.argv[1].split():
    level, _, loaded = play.split(":")
    level, loaded = int(level), float(loaded)
    if last is None or level <= last:
        loops.append([])
    loops[-1].append(loaded)
    last = level
floors = [min(loop) for loop in loops]
shown = " ".join(f"{f:.1f}" for f in floors)
WARM_UP = 10  # level loads that fill the caches
judged, loaded_before = [], 0
for loop, floor in zip(loops, floors):
    if loaded_before >= WARM_UP:
        judged.append(floor)
    loaded_before += len(loop)
if len(judged) < 2:
    print(f"ok (fewer than two loops after the first {WARM_UP} loads: growth not judged; floors at load {shown} MiB)")
else:
    rise = max(judged[1:]) - judged[0]
    verdict = "ok" if rise <= 8.0 else "GROWS"
    print(f"{verdict} (floors at load per loop {shown} MiB; largest rise over the first loop after {WARM_UP} loads "
          f"{rise:.1f} MiB)")
PY
)
    echo "soak $preset: memory $verdict"
    [[ "$verdict" == ok* ]] || status=1
    if python3 -c "import sys; sys.exit(0 if float('${slowest:-0}') >= 700 else 1)"; then
      echo "soak $preset: a frame took ${slowest} ms (700 ms at most)"
      status=1
    fi
  fi
done
exit "$status"
