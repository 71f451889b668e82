#!/usr/bin/env bash
# The game in a real window on a virtual display, played with real mouse events at a fixed frame time:
# a click starts level 1, whose first enemy strikes down a player who never fires; once the defeat menu is up
# a click on its restart button starts level 1 again, and the next click starts it.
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

# Waits up to $2 seconds for a line matching $1 in the game's output.
await() {
  for _ in $(seq $(($2 * 10))); do
    grep -qE "$1" "$work/out" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended early, waiting for '$1'"
    sleep 0.1
  done
  fail "no '$1' within $2 s"
}

# A small window: the software rasterizer draws it in a quarter of the time, and the clicks scale with it.
"$daub" --window --size 270x480 --frame-time 0.0166667 --data-dir "$work/data" >"$work/out" 2>&1 &
game=$!
await '^daub: window' 30
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Daub$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window named Daub"
sleep 1

# The first tap, in the middle of the screen (window coordinates).
xdotool mousemove --window "$window" 135 210 click 1
# Level 1's first fight waits after its run-in: a slow (sanitized) build needs minutes to get there.
await '^level 1: defeat' 450
# The defeat menu's restart button sits at the bottom centre (330 of the 1920 reference units up: 82 of 480);
# the menu slides in within a second of game time, which a slow build under load (a few frames a second at
# the fixed frame time) takes several seconds of real time to play.
sleep 12
xdotool mousemove --window "$window" 135 397 click 1
sleep 12
xdotool mousemove --window "$window" 135 210 click 1
for _ in $(seq 4500); do
  [ "$(grep -c '^level 1: defeat' "$work/out")" -ge 2 ] && break
  kill -0 "$game" 2>/dev/null || fail "the game ended early, waiting for the second defeat"
  sleep 0.1
done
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
