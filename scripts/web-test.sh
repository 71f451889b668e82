#!/usr/bin/env bash
# Builds the browser build and plays it in headless Chromium (tests/web/browser_test.mjs): the first
# frames against the desktop's headless run, a tap through the DevTools protocol, victory in level 1, and
# progress kept across a reload. Needs the desktop's dev build (for the reference frame).
set -euo pipefail
cd "$(dirname "$0")/.."
frame=20
scripts/web.sh --build-only
native=build/dev/app/daub/daub
[ -x "$native" ] || native=build/release/app/daub/daub
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" --headless --frames "$frame" --every "$frame" --screenshots "$work/shots" --data-dir "$work/data" >/dev/null
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  # The system's Chromium drives the test; puppeteer's own browser download is not wanted (nor possible).
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-package-lock --no-audit --no-fund --silent)
fi
node tests/web/browser_test.mjs "$PWD/build/web/site" "$work/shots/frame_$(printf %06d "$frame").png" "$frame"
