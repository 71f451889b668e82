#!/usr/bin/env bash
# daub as a user runs it headless: the last line and the exit status tell the outcome.
set -u
daub=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The first tap alone never fires: the first enemy's blow loses the level, and nothing can win it after.
out=$("$daub" --headless --until victory --size 108x192 --data-dir "$work/lost" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "a run without firing exited $status: $out"
last=$(tail -n1 <<<"$out")
grep -qE '^level 1: defeat after [0-9]+\.[0-9] s, [0-9]+ frames$' <<<"$last" || fail "last line: $last"
[ ! -e "$work/lost/settings.json" ] || ! grep -q '"CurrentLevel"' "$work/lost/settings.json" ||
  fail "a defeat stored progress"

# Holding the finger down and sweeping the aim from side to side wins the three fights of level 1.
script=$(dirname "$0")/level1_hold_and_drag.json
out=$("$daub" --headless --until victory --size 108x192 --input "$script" --data-dir "$work/a" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "victory run exited $status: $out"
last=$(tail -n1 <<<"$out")
grep -qE '^level 1: victory after [0-9]+\.[0-9] s, [0-9]+ frames$' <<<"$last" || fail "last line: $last"
grep -q '"CurrentLevel": 2' "$work/a/settings.json" || fail "no progress in $work/a"

# The next run continues from the stored progress (a player who never fires loses there too).
out=$("$daub" --headless --until end --size 108x192 --data-dir "$work/a" 2>&1)
grep -qE '^level 2: defeat after ' <<<"$(tail -n1 <<<"$out")" || fail "second run: $out"

out=$("$daub" --headless --frames 30 --size 108x192 --data-dir "$work/b" 2>&1)
[ $? -eq 0 ] || fail "frames run: $out"
[ "$(tail -n1 <<<"$out")" = "level 1: stopped after 0.5 s, 30 frames" ] || fail "frames run: $out"

# A DISPLAY where no server listens: the run goes headless with a message, and a forced window is refused
# at once instead of waiting in a window nobody sees.
n=4242
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
out=$(DISPLAY=":$n" WAYLAND_DISPLAY="" SDL_VIDEODRIVER="" timeout 120 "$daub" --frames 30 --size 108x192 \
      --data-dir "$work/c" --screenshots "$work/c/shots" 2>&1)
[ $? -eq 0 ] || fail "a dead DISPLAY: $out"
grep -qF "daub: no window (no display server answers at DISPLAY=:$n" <<<"$out" || fail "no message for a dead DISPLAY: $out"
grep -q "^daub: headless" <<<"$out" || fail "a dead DISPLAY must run headless: $out"
[ "$(tail -n1 <<<"$out")" = "level 1: stopped after 0.5 s, 30 frames" ] || fail "dead DISPLAY run: $out"
out=$(DISPLAY=":$n" WAYLAND_DISPLAY="" SDL_VIDEODRIVER="" timeout 120 "$daub" --window --frames 30 --size 108x192 \
      --data-dir "$work/c" 2>&1)
[ $? -eq 3 ] || fail "a forced window on a dead DISPLAY must exit 3: $out"
grep -qF "daub: cannot show frames: no display server answers at DISPLAY=:$n" <<<"$out" || fail "forced window: $out"

out=$("$daub" --frames 0 2>&1)
[ $? -eq 2 ] || fail "a bad line must exit 2: $out"
grep -q "^daub: --frames needs a whole number" <<<"$out" || fail "bad line message: $out"
[ "$(wc -l <<<"$out")" -eq 1 ] || fail "a bad line must print one line, got: $out"
grep -q "(see daub --help)$" <<<"$out" || fail "bad line points to --help: $out"

# Outputs that cannot be written are refused before the run, with the option and the reason.
touch "$work/plain"
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  out=$("$daub" --headless --frames 5 --size 108x192 $args 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status, expected 2: $out"
  grep -qF -- "$expected" <<<"$out" || fail "'$args': expected '$expected' in: $out"
done <<EOF2
--data-dir /proc/daub|daub: --data-dir /proc/daub: cannot make the folder /proc/daub
--data-dir $work/plain|daub: --data-dir $work/plain: cannot make the folder
--data-dir $work/a --screenshots /proc/self/shots|daub: --screenshots /proc/self/shots: cannot make the folder
--data-dir $work/a --record /proc/self/run.json|daub: --record /proc/self/run.json: cannot write /proc/self/run.json
--data-dir $work/a --video /proc/self/run.mp4|daub: --video /proc/self/run.mp4: cannot write /proc/self/run.mp4
--data-dir $work/a --input /dev/zero|cannot read /dev/zero: it is not a regular file
EOF2
out=$("$daub" --headless --frames 5 --data-dir "" 2>&1)
[ $? -eq 2 ] || fail "an empty --data-dir must exit 2: $out"
grep -qF "daub: --data-dir needs a file or folder name, got an empty one" <<<"$out" || fail "empty --data-dir: $out"
mkfifo "$work/fifo"
out=$(timeout 20 "$daub" --headless --frames 5 --size 108x192 --data-dir "$work/a" --input "$work/fifo" 2>&1)
[ $? -eq 2 ] || fail "a FIFO as --input must exit 2 at once: $out"

# Settings that never end or never open: read as damaged, at once, and replaced by a real file.
for kind in zero fifo; do
  mkdir -p "$work/settings-$kind"
  if [ "$kind" = zero ]; then ln -s /dev/zero "$work/settings-$kind/settings.json"; else mkfifo "$work/settings-$kind/settings.json"; fi
  out=$(timeout 60 "$daub" --headless --frames 5 --size 108x192 --data-dir "$work/settings-$kind" 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "settings.json as $kind exited $status: $out"
done

# A folder closed to the user (permissions do not stop root, so this runs as nobody).
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  nobody="$work/nobody"
  mkdir -p "$nobody/locked"
  chown -R 65534:65534 "$nobody" && chmod 755 "$work" && chmod 500 "$nobody/locked"
  out=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$daub" --headless --frames 5 --size 108x192 \
        --data-dir "$nobody/locked/data" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "a data folder below a chmod-500 folder exited $status: $out"
  grep -qF "daub: --data-dir $nobody/locked/data: cannot make the folder" <<<"$out" || fail "chmod 500: $out"
  chmod 700 "$nobody/locked"
else
  echo "SKIP: the chmod-500 case needs root and setpriv to drop to an unprivileged user"
fi

"$daub" validate >/dev/null 2>&1 || fail "daub validate finds errors in the shipped content"
out=$("$daub" validate a b 2>&1)
[ $? -eq 2 ] || fail "validate with two folders must exit 2: $out"
[ "$out" = "daub validate: expected at most one folder, got 2 arguments (see daub validate --help)" ] ||
  fail "validate a b: $out"
out=$("$daub" validate "$work/none" 2>&1)
[ $? -eq 2 ] || fail "validate on a missing folder must exit 2: $out"
[ "$out" = "daub validate: $work/none is not a folder" ] || fail "validate on a missing folder: $out"

# Ragdoll authoring: the shipped enemy's bone list is current; a wrong line exits 2 with the usage.
out=$("$daub" bake-bones --check prefabs/Enemy.json 2>&1)
[ $? -eq 0 ] || fail "bake-bones --check on the shipped enemy: $out"
out=$("$daub" bake-bones 2>&1)
[ $? -eq 2 ] || fail "bake-bones without a prefab must exit 2: $out"
grep -q "^usage: daub bake-bones" <<<"$out" || fail "bake-bones usage: $out"
out=$("$daub" bake-bones --check prefabs/Missing.json 2>&1)
[ $? -eq 1 ] || fail "bake-bones on a missing prefab must exit 1: $out"
echo "daub command line: ok"
