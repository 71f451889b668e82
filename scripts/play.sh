#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target daub_demo
exec build/release/app/demo/daub_demo "$@"
