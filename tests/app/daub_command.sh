#!/usr/bin/env bash
# daub as a user runs it headless: the last line and the exit status tell the outcome.
set -u
daub=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$daub" --headless --until victory --size 108x192 --data-dir "$work/a" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "victory run exited $status: $out"
last=$(tail -n1 <<<"$out")
grep -qE '^level 1: victory after [0-9]+\.[0-9] s, [0-9]+ frames$' <<<"$last" || fail "last line: $last"
grep -q '"CurrentLevel": 2' "$work/a/settings.json" || fail "no progress in $work/a"

# The next run continues from the stored progress.
out=$("$daub" --headless --until end --size 108x192 --data-dir "$work/a" 2>&1)
grep -qE '^level 2: victory after ' <<<"$(tail -n1 <<<"$out")" || fail "second run: $out"

out=$("$daub" --headless --frames 30 --size 108x192 --data-dir "$work/b" 2>&1)
[ $? -eq 0 ] || fail "frames run: $out"
[ "$(tail -n1 <<<"$out")" = "level 1: stopped after 0.5 s, 30 frames" ] || fail "frames run: $out"

out=$("$daub" --frames 0 2>&1)
[ $? -eq 2 ] || fail "a bad line must exit 2: $out"
grep -q "^daub: --frames needs a whole number" <<<"$out" || fail "bad line message: $out"
grep -q "^usage: daub" <<<"$out" || fail "bad line usage: $out"

"$daub" validate >/dev/null 2>&1 || fail "daub validate finds errors in the shipped content"

# Ragdoll authoring: the shipped enemy's bone list is current; a wrong line exits 2 with the usage.
out=$("$daub" bake-bones --check prefabs/Enemy.json 2>&1)
[ $? -eq 0 ] || fail "bake-bones --check on the shipped enemy: $out"
out=$("$daub" bake-bones 2>&1)
[ $? -eq 2 ] || fail "bake-bones without a prefab must exit 2: $out"
grep -q "^usage: daub bake-bones" <<<"$out" || fail "bake-bones usage: $out"
out=$("$daub" bake-bones --check prefabs/Missing.json 2>&1)
[ $? -eq 1 ] || fail "bake-bones on a missing prefab must exit 1: $out"
echo "daub command line: ok"
