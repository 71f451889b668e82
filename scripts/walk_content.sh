#!/usr/bin/env bash
# Writes into DIR a copy of the content whose build list holds only the walk-to-the-finish level: the
# save at its victory comes a few frames after the first tap, whatever the fights of the shipped levels.
# The save and kill checks play it; the bot plays the shipped levels.
#   scripts/walk_content.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: scripts/walk_content.sh DIR}
mkdir -p "$dir"
cp -r "$root/assets/." "$dir/"
printf '{\n  "kind": "build",\n  "scenes": ["scenes/Manager.json", "scenes/SpineDemoLevel.json"]\n}\n' >"$dir/build.json"
