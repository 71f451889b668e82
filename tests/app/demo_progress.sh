#!/usr/bin/env bash
# The spine demo stores the next level at each victory; a second run continues from there.
set -euo pipefail
demo=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

first=$("$demo" --data-dir "$data" --levels 2)
grep -q "level 1 (scene 1 'Level1') loaded" <<<"$first"
grep -q "OnStartMoving" <<<"$first"
grep -q "CurrentLevel is now 3" <<<"$first"

second=$("$demo" --data-dir "$data" --levels 1)
grep -q "level 3 (scene 3 'Level3') loaded" <<<"$second"
grep -q '"CurrentLevel": 4' "$data/settings.json"

# The same input gives the same run.
a=$("$demo" --data-dir "$(mktemp -d -p "$data")" --levels 2)
b=$("$demo" --data-dir "$(mktemp -d -p "$data")" --levels 2)
[ "$(tail -n1 <<<"$a")" = "$(tail -n1 <<<"$b")" ]
echo "demo progress: ok"
