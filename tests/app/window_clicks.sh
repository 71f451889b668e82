#!/usr/bin/env bash
# The game in a real window on a virtual display, played with real mouse events at a fixed frame time:
# a click starts level 1, whose first enemy strikes down a player who never fires; once the defeat menu is up
# a click on its restart button starts level 1 again, and the next click starts it. Each click waits for the
# game's line that the screen is ready for it (--screen-events).
set -u
daub=$1
fail() { echo "FAIL: $*"; [ -f "$work/out" ] && sed 's/^/  daub: /' "$work/out"; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
# The X drivers SDL loads and unloads again leave leaks whose frames are gone by the exit, so no
# suppression can name them; the headless tests cover leaks of the game's own code.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
xvfb="" game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# Waits up to $3 seconds for the $2-th line matching $1 in the game's output.
await() {
  for _ in $(seq $(($3 * 10))); do
    [ "$(grep -cE "$1" "$work/out" 2>/dev/null)" -ge "$2" ] && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended early, waiting for '$1'"
    sleep 0.1
  done
  fail "no '$1' (number $2) within $3 s"
}
# Clicks at window pixels $1, $2 until the $4-th line matching $3 shows, a few seconds between clicks: the
# game tells when its screen is ready, but a click can still be lost between the window and the game.
click_until() {
  for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$window" "$1" "$2" click 1
    for _ in $(seq 50); do
      [ "$(grep -cE "$3" "$work/out")" -ge "$4" ] && return 0
      kill -0 "$game" 2>/dev/null || fail "the game ended early, waiting for '$3'"
      sleep 0.1
    done
  done
  fail "five clicks at $1, $2 gave no '$3' (number $4)"
}

# A small window: the software rasterizer draws it in a quarter of the time, and the clicks land where the
# game's lines say, as the window shows the screen one to one.
"$daub" --window --size 270x480 --frame-time 0.0166667 --screen-events --data-dir "$work/data" >"$work/out" 2>&1 &
game=$!
await '^daub: window' 1 30
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Daub$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window named Daub"

# A slow (sanitized) build sharing its cores with other tests takes minutes to play level 1 up to its first
# fight's blow.
await '^daub: level 1 waits for a tap' 1 120
click_until 135 210 '^daub: level 1 started' 1
await '^level 1: defeat' 1 900
# The defeat menu's restart button, where the game says it stands once it has stopped moving.
await '^daub: level 1: the RestartLevel button is up at ' 1 120
at=$(grep -E '^daub: level 1: the RestartLevel button is up at ' "$work/out" | head -n1 | sed -E 's/.* at ([0-9]+), ([0-9]+)$/\1 \2/')
# shellcheck disable=SC2086  # x and y
click_until $at '^daub: level 1 waits for a tap' 2
click_until 135 210 '^daub: level 1 started' 2
await '^level 1: defeat' 2 900
[ "$(grep -c '^level 1: defeat' "$work/out")" -ge 2 ] || fail "the restarted level was not played"
[ ! -e "$work/data/settings.json" ] || ! grep -q '"CurrentLevel"' "$work/data/settings.json" ||
  fail "a defeat stored progress"
xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game"
status=$?
game=""
[ "$status" -eq 1 ] || fail "exit status $status (the last outcome was a defeat)"
last=$(tail -n1 "$work/out")
grep -qE '^level 1: quit after ' <<<"$last" || fail "the run did not end on level 1: '$last'"
echo "window clicks: ok"
