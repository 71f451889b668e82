#!/usr/bin/env bash
# The game on a full file system (a small tmpfs): the save at victory fails, the stored file stays byte for
# byte, the failure is logged, the game plays on into the next level; with room again the next run saves.
# Needs the right to mount; exits 77 (skipped) without it.
set -uo pipefail
daub=$1
work=$(mktemp -d)
mnt="$work/mnt"
mkdir -p "$mnt"
if ! mount -t tmpfs -o size=256k tmpfs "$mnt" 2>/dev/null; then
  echo "full_disk: skipped: cannot mount a tmpfs here (needs root or the right to mount)"
  rm -rf "$work"
  exit 77
fi
trap 'umount "$mnt"; rm -rf "$work"' EXIT
fail() { echo "full_disk: $*" >&2; exit 1; }
# The save at a victory is what is checked: the walking level reaches it in a few frames.
"$(dirname "$0")/../../scripts/walk_content.sh" "$work/walk"
export DAUB_ASSETS="$work/walk"

data="$mnt/data"
mkdir -p "$data"
printf '{\n  "CurrentLevel": 3\n}\n' >"$data/settings.json"
cp "$data/settings.json" "$work/before"
dd if=/dev/zero of="$mnt/filler" bs=4096 2>/dev/null
[ "$(df --output=avail "$mnt" | tail -n1 | tr -d ' ')" -eq 0 ] || fail "the file system is not full"

# A few frames of 0.1 s win level 3; the rest is played on the next level, which waits for a tap.
out=$("$daub" --headless --frames 260 --size 108x192 --frame-time 0.1 --data-dir "$data" 2>&1)
status=$?
first=$out
[ "$status" -eq 0 ] || fail "the run on a full disk exited $status: $out"
grep -q '^level 3: victory' <<<"$out" || fail "level 3 was not won: $out"
grep -q "cannot write $data/settings.json" <<<"$out" || fail "the failed save was not logged: $out"
grep -qE 'No space left on device' <<<"$out" || fail "the log does not name the reason: $out"
cmp -s "$work/before" "$data/settings.json" || fail "the stored file changed: $(cat "$data/settings.json")"
ls "$data"/*.tmp >/dev/null 2>&1 && fail "temporary files left: $(ls "$data")"
grep -q '^level 4: ' <<<"$(tail -n1 <<<"$out")" || fail "the game did not play on into level 4: $(tail -n1 <<<"$out")"

rm "$mnt/filler"
out=$("$daub" --headless --until victory --size 108x192 --frame-time 0.1 --data-dir "$data" 2>&1) ||
  fail "the run with room again failed: $out"
grep -q '^level 3: victory' <<<"$out" || fail "the second run did not replay level 3: $out"
grep -q '"CurrentLevel": 4' "$data/settings.json" || fail "the healthy save did not land: $(cat "$data/settings.json")"
echo "full_disk: ok: $(grep -m1 "cannot write" <<<"$first")"
