#!/usr/bin/env bash
# Installs what is missing, checks the format of the changed files, builds the dev preset (sanitizers on)
# and runs every test, lets the bot play every level on the release build, then compiles everything with
# clang for its warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so another clone of the same sources hits the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
scripts/setup.sh
scripts/check_format.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
# The bot plays every level on the release build (fixed frame times, two runs that must agree).
cmake --preset release
cmake --build --preset release --target daub core_tests
scripts/bot_levels.sh build/release/app/daub/daub
# The allocator's settings are glibc's, which the sanitizers replace: their tests run here.
build/release/tests/platform/core/core_tests --gtest_filter='HeapTuningTest.*'
# The tests ran under gcc with the sanitizers above; clang adds its own warnings, so it only builds.
cmake --preset clang
cmake --build --preset clang
# The soak's other half on the optimised build, 3 minutes, ten levels (levels 1-3 in a loop): the slowest
# frame and the resident memory per level. Memory growth is judged only once ten levels have loaded, so it
# is the 30-minute soak's (scripts/soak.sh --minutes 30) and leaks are the sanitizer soak's in ctest.
cmake --preset release
cmake --build --preset release --target daub
scripts/soak.sh --minutes 3 --levels 10 --loop 3 --preset release --size 108x192 --daub build/release/app/daub/daub
# Every loader fuzzed for a few seconds under clang's libFuzzer and the sanitizers (fuzz/run.sh for longer).
fuzz/run.sh --seconds 5 all
# The browser build, played in headless Chromium.
scripts/web-test.sh
