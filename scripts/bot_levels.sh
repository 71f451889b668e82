#!/usr/bin/env bash
# The bot plays every level of the build list and the five endless levels after them on the release build,
# headless with a fixed frame time, twice: every level must be won in 30-60 s of game time and both runs must
# take the same frames. A bot that never fires must lose each shipped level, and one that fires without
# aiming must lose levels 5 and up. A failure prints the level, its frames and the outcome.
#   scripts/bot_levels.sh [DAUB]   (default: builds the release preset's daub)
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
daub=${1:-}
if [ -z "$daub" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target daub -j "${DAUB_JOBS:-2}" >/dev/null
    daub=build/release/app/daub/daub
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shipped=$(python3 -c 'import json; print(len(json.load(open("assets/build.json"))["scenes"]) - 1)')
endless=5
total=$((shipped + endless))
size=270x480
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Plays `levels` levels from `start` with the given hands; prints the level lines.
play() {
    local name=$1 start=$2 levels=$3 hands=$4
    mkdir -p "$work/$name"
    echo "{\"CurrentLevel\": $start}" >"$work/$name/settings.json"
    "$daub" --headless --bot --bot-hands "$hands" --levels "$levels" --frame-time 0.0166667 --size "$size" \
        --data-dir "$work/$name" 2>"$work/$name.err" | grep -E '^level [0-9]+: .* of game time' || true
}

started=$SECONDS
# The two full runs side by side (each is one process), then the losing hands two at a time.
play full1 1 "$total" full >"$work/full1.lines" &
play full2 1 "$total" full >"$work/full2.lines" &
wait
first=$(cat "$work/full1.lines")
second=$(cat "$work/full2.lines")
echo "$first"
re='^(level [0-9]+): (victory|defeat) after ([0-9.]+) s of game time, ([0-9]+) frames?$'
while read -r line; do
    [[ $line =~ $re ]] || { fail "$line"; continue; }
    [ "${BASH_REMATCH[2]}" = victory ] || { fail "$line"; continue; }
    awk -v s="${BASH_REMATCH[3]}" 'BEGIN { exit !(s >= 30 && s <= 60) }' ||
        fail "${BASH_REMATCH[1]} won after ${BASH_REMATCH[3]} s of game time, not 30-60 (${BASH_REMATCH[4]} frames)"
done <<<"$first"
[ "$(grep -c 'of game time' <<<"$first")" -eq "$total" ] || fail "the bot did not finish $total levels: $(tail -n1 <<<"$first")"
[ "$first" = "$second" ] || fail "two runs differ:"$'\n'"$(diff <(echo "$first") <(echo "$second"))"

# Plays one level with the given hands into its own file; two run at a time.
losing() {
    local name=$1 level=$2 hands=$3
    play "$name" "$level" 1 "$hands" | tail -n1 >"$work/$name.line"
}
for level in $(seq 1 "$shipped"); do
    losing idle$level "$level" no-fire &
    (( level % 2 )) || wait
done
wait
for level in $(seq 5 "$shipped"); do
    losing aimless$level "$level" no-drag &
    (( level % 2 )) || wait
done
wait
for level in $(seq 1 "$shipped"); do
    line=$(cat "$work/idle$level.line")
    grep -q ': defeat after' <<<"$line" || fail "a bot that never fires did not lose: ${line:-level $level: no outcome}"
done
for level in $(seq 5 "$shipped"); do
    line=$(cat "$work/aimless$level.line")
    grep -q ': defeat after' <<<"$line" || fail "a bot that never aims did not lose: ${line:-level $level: no outcome}"
done
echo "bot_levels: $((SECONDS - started)) s"
exit $failed
