#!/usr/bin/env bash
# The README's commands work in the order a new user meets them: every release executable it names
# is an executable of the tree and is built by scripts/play.sh, the first command it gives.
set -u
root=$1
fail() { echo "FAIL: $*"; exit 1; }
targets=$(sed -n 's/^cmake --build --preset release --target //p' "$root/scripts/play.sh")
[ -n "$targets" ] || fail "scripts/play.sh builds no named target"
named=$(grep -oE 'build/release/app/[A-Za-z0-9_]+/[A-Za-z0-9_]+' "$root/README.md" | sort -u)
[ -n "$named" ] || fail "the README names no executable"
for path in $named; do
  dir=$(dirname "${path#build/release/}")
  exe=$(basename "$path")
  grep -qE "add_executable\($exe( |\))" "$root/$dir/CMakeLists.txt" 2>/dev/null ||
    fail "the README names $path, but $dir/CMakeLists.txt makes no executable $exe"
  grep -qwF "$exe" <<<"$targets" || fail "the README runs $path, which scripts/play.sh does not build"
done
echo "readme commands: ok"
