#!/usr/bin/env bash
# Installs what is missing, builds the game and its demos (release preset) and runs the game: in a window
# where a display is available, else headless (printing the outcome and writing screenshots into the data folder).
# Options go to the game: scripts/play.sh --help
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so another clone of the same sources hits the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
scripts/setup.sh
cmake --preset release >/dev/null
# The README's other commands run these too.
cmake --build --preset release --target daub daub_demo daub_ragdoll_demo
exec build/release/app/daub/daub "$@"
