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
# Without --data-dir the demo keeps its progress in a temporary folder of its own, never in the user's
# data folder, and leaves nothing behind: each such run starts at level 1.
home="$data/home"
mkdir -p "$home"
for run in 1 2; do
  out=$(HOME="$home" XDG_DATA_HOME="$home/share" TMPDIR="$data" "$demo" --levels 1)
  grep -q "level 1 (scene 1 'Level1') loaded" <<<"$out" || { echo "run $run did not start at level 1: $out"; exit 1; }
  folder=$(sed -n 's/^settings in \(.*\) (temporary)$/\1/p' <<<"$out")
  [ -n "$folder" ] || { echo "no temporary settings folder named: $out"; exit 1; }
  case "$folder" in "$data"/*) ;; *) echo "the temporary folder $folder is not under TMPDIR"; exit 1 ;; esac
  [ ! -e "$folder" ] || { echo "the temporary folder $folder is left behind"; exit 1; }
done
[ -z "$(find "$home" -mindepth 1 -print -quit)" ] || { echo "the demo wrote into the user's folders:"; find "$home"; exit 1; }
echo "demo progress: ok"
