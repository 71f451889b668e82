#!/usr/bin/env bash
# Kills programs with SIGKILL while they save progress, and checks after each kill that a new run reads the
# old or the new value: never an unreadable or empty file, never a temporary file left behind.
# Every eighth kill (the first included) hits the game itself: `daub` plays a walking level headless to its victory
# and is killed within microseconds of starting the save of the next level; the others kill a small store
# driver at a random moment of its stream of saves.
#   scripts/killtest.sh --kills N [--jobs J] [--seed S] [--daub BIN --killer BIN]
# Without binaries it builds the release preset. Prints the figures and exits 1 on any lost or unreadable
# state.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=200
jobs=2
seed=1
daub=""
killer=""
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --daub) daub=$2; shift 2 ;;
    --killer) killer=$2; shift 2 ;;
    *) echo "killtest.sh: unknown option '$1' (see the head of the script)" >&2; exit 2 ;;
  esac
done
if [ -z "$daub" ] || [ -z "$killer" ]; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  cmake --preset release -S "$root" >/dev/null
  cmake --build "$root/build/release" --target daub store_killer -j4 >/dev/null
  daub="$root/build/release/app/daub/daub"
  killer="$root/build/release/tests/gates/store_killer"
fi
export DAUB_ASSETS="${DAUB_ASSETS:-$root/assets}"
# A killed child under the sanitizers must not spend the time of the test on a leak report.
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game's kills wait for its save at a victory: the walking level reaches it in a few frames.
"$root/scripts/walk_content.sh" "$work/walk"

# One worker: kills number w+1, w+1+J, ... ; one line per kill into its result file.
worker() {
  local w=$1 out="$work/result.$1" i old got confirmed status verdict
  local game="$work/game.$w" store="$work/store.$w"
  mkdir -p "$game" "$store"
  RANDOM=$((seed * 7919 + w))
  for ((i = w + 1; i <= kills; i += jobs)); do
    # One in eight, so that a game run that ends before its save (a slow start) still leaves a tenth.
    if (( (i - 1) % 8 == 0 )); then
      old=$("$killer" read "$game" CurrentLevel 2>/dev/null) || { echo "$i game unreadable-before" >>"$out"; continue; }
      [ "$old" = none ] && old=1
      status=$(DAUB_ASSETS="$work/walk" "$killer" kill-on-save "$game" $((RANDOM % 3000)) "$daub" --headless --until victory \
        --size 108x192 --frame-time 0.1 --data-dir "$game" 2>/dev/null | tail -n1)
      if got=$("$killer" read "$game" CurrentLevel 2>"$work/err.$w"); then
        [ "$got" = none ] && got=1
        if [ "$got" = "$old" ] || [ "$got" = $((old + 1)) ]; then verdict=ok; else verdict=lost; fi
      else
        verdict="unreadable:$(head -c 200 "$work/err.$w")"
      fi
      echo "$i game $verdict $status old=$old got=$got" >>"$out"
    else
      old=$("$killer" read "$store" counter 2>/dev/null) || { echo "$i store unreadable-before" >>"$out"; continue; }
      [ "$old" = none ] && old=0
      "$killer" write "$store" counter $((old + 1)) >"$work/confirmed.$w" 2>/dev/null &
      local pid=$!
      sleep "0.0$((RANDOM % 30 + 1))"
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      confirmed=$(tail -n1 "$work/confirmed.$w")
      [ -z "$confirmed" ] && confirmed=$old
      if got=$("$killer" read "$store" counter 2>"$work/err.$w"); then
        [ "$got" = none ] && got=0
        if [ "$got" = "$confirmed" ] || [ "$got" = $((confirmed + 1)) ]; then verdict=ok; else verdict=lost; fi
      else
        verdict="unreadable:$(head -c 200 "$work/err.$w")"
      fi
      echo "$i store $verdict old=$old confirmed=$confirmed got=$got" >>"$out"
    fi
  done
}

start=$(date +%s)
pids=()
for ((w = 0; w < jobs; ++w)); do
  worker "$w" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
elapsed=$(($(date +%s) - start))

cat "$work"/result.* >"$work/all"
done_kills=$(wc -l <"$work/all")
game=$(grep -c ' game ' "$work/all" || true)
in_save=$(grep -c ' game ok killed in save' "$work/all" || true)
bad=$(grep -v -E '^[0-9]+ (game|store) ok' "$work/all" || true)
echo "killtest: $done_kills kills in ${elapsed} s ($game of the game, $in_save of them inside its save at" \
  "victory, $((done_kills - game)) of the store driver), $(grep -c . <<<"$bad" || true) lost or unreadable"
if [ -n "$bad" ]; then
  head -n 20 <<<"$bad"
  exit 1
fi
# Too few kills that really landed inside the game's save would make the test say nothing about the game.
if [ "$done_kills" -ne "$kills" ] || [ $((in_save * 10)) -lt "$kills" ]; then
  grep ' game ok' "$work/all" | grep -v 'killed in save' | head -n 5
  echo "killtest: expected $kills kills with at least a tenth inside the game's save" >&2
  exit 1
fi
