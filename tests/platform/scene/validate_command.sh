#!/usr/bin/env bash
# daub validate as a user runs it: good content passes, bad content fails listing every error, bad usage is 2.
set -u
tool=$1
content=$2
fail() { echo "FAIL: $*"; exit 1; }

out=$("$tool" validate "$content/good" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "good content exited $status: $out"
grep -q "^daub validate: 2 files under .*, no errors$" <<<"$out" || fail "good content summary: $out"

out=$("$tool" validate "$content/bad" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "bad content exited $status: $out"
expected=(
  "prefabs/Loop.json: \$.root.children[0].prefab: prefab cycle prefabs/Loop.json -> prefabs/Loop.json (expected a prefab that does not contain itself)"
  "scenes/Broken.json: \$.objects[0].components[0].fields._lifetime: -1 is out of range (expected at least 0)"
  "scenes/Broken.json: \$.objects[1].components[0].type: unknown component type 'Teleporter' (expected a registered component type)"
  "prefabs/Loop.json: \$.root.children[0].prefab: prefab cycle prefabs/Loop.json -> prefabs/Loop.json (expected a prefab that does not contain itself) (placed at scenes/Broken.json: \$.objects[2])"
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$out" || fail "missing error line: $line
got:
$out"
done
grep -q "^daub validate: 2 files under .*, 4 errors$" <<<"$out" || fail "bad content summary: $out"

"$tool" validate one two >/dev/null 2>&1
status=$?
[ "$status" -eq 2 ] || fail "two folders exited $status, expected 2"
echo "daub validate behaves"
