#!/usr/bin/env bash
# Headless screenshots of paint blobs over level 1, one run per metaball feature:
#   scripts/metaball_screenshots.sh [OUT_DIR] [BUILD_DIR]
# Each run plays level 1 from a copy of assets/ whose level holds prefabs/PaintBlobs.json with the
# feature selected, and keeps frame 120 as OUT_DIR/<feature>.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/metaballs}
build=${2:-$root/build/dev}
daub=$build/app/daub/daub
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for feature in RenderMetaballs RenderMetaballsScreenSpace; do
  rm -rf "$work/assets" && cp -r "$root/assets" "$work/assets"
  python3 - "$work/assets/scenes/Level1.json" "$feature" <<'PY'
import json, sys
path, feature = sys.argv[1], sys.argv[2]
scene = json.load(open(path))
scene["objects"].append({"prefab": "prefabs/PaintBlobs.json", "transform": {"position": [0, 0, 7]},
                         "overrides": {"paintBlobs": {"components": {
                             "MetaballPipeline": {"fields": {"_feature": feature}}}}}})
json.dump(scene, open(path, "w"), indent=1)
PY
  mkdir -p "$out"
  "$daub" --headless --assets "$work/assets" --data-dir "$work/data" --frames 121 --every 120 \
    --screenshots "$work/shots" >/dev/null
  cp "$work/shots/frame_000120.png" "$out/$feature.png"
  rm -rf "$work/shots" "$work/data"
done
ls -l "$out"
