#!/usr/bin/env bash
# Headless screenshots of paint blobs over level 1, one run per metaball feature and path:
#   scripts/metaball_screenshots.sh [OUT_DIR] [BUILD_DIR]
# Each run plays level 1 from a copy of assets/ whose level holds prefabs/PaintBlobs.json with the
# feature selected, and keeps frame 120 as OUT_DIR/<run>.png. "RenderMetaballsLiteral" is the reduced
# feature on its 8-bit path, as on a GPU without float colour targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/metaballs}
build=${2:-$root/build/dev}
daub=$build/app/daub/daub
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for run in RenderMetaballs RenderMetaballsScreenSpace RenderMetaballsLiteral; do
  rm -rf "$work/assets" && cp -r "$root/assets" "$work/assets"
  python3 - "$work/assets" "$run" <<'PY'
import json, sys
assets, run = sys.argv[1], sys.argv[2]
feature = "RenderMetaballs" if run == "RenderMetaballsLiteral" else run
level = assets + "/scenes/Level1.json"
scene = json.load(open(level))
scene["objects"].append({"prefab": "prefabs/PaintBlobs.json", "transform": {"position": [0, 0, 7]},
                         "overrides": {"paintBlobs": {"components": {
                             "MetaballPipeline": {"fields": {"_feature": feature}}}}}})
json.dump(scene, open(level, "w"), indent=1)
if run == "RenderMetaballsLiteral":
    path = assets + "/render/RenderMetaballs.json"
    data = json.load(open(path))
    data["fields"]["fieldOnFloatTargets"] = False
    json.dump(data, open(path, "w"), indent=1)
PY
  mkdir -p "$out"
  "$daub" --headless --assets "$work/assets" --data-dir "$work/data" --frames 121 --every 120 \
    --screenshots "$work/shots" >/dev/null
  cp "$work/shots/frame_000120.png" "$out/$run.png"
  rm -rf "$work/shots" "$work/data"
done
ls -l "$out"
