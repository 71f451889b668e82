#!/usr/bin/env bash
# format_check.sh <source tree>: scripts/check_format.sh in a scratch repository fails on a badly formatted
# file changed on a branch, names only that file, and passes once it is formatted; old unformatted files
# that the branch did not touch are left alone.
set -euo pipefail
source_tree=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/scripts" "$scratch/src"
cp "$source_tree/scripts/check_format.sh" "$scratch/scripts/"
cp "$source_tree/.clang-format" "$scratch/"
cd "$scratch"
git() { command git -c user.name=check -c user.email=check@localhost -c init.defaultBranch=main "$@"; }
git init -q
printf 'int  Old( ) {return 1;}\n' > src/Old.cpp  # unformatted, but main's own
printf 'int Kept() {\n    return 2;\n}\n' > src/Kept.cpp
git add -A && git commit -qm main
git checkout -qb feature
printf 'int Kept() {\n    return 3;\n}\n' > src/Kept.cpp
printf 'int  New( int a ){return a;}\n' > src/New.h
git add -A && git commit -qm change

if output=$(scripts/check_format.sh 2>&1); then
    echo "expected a failure for src/New.h, got success: $output"
    exit 1
fi
if [ "$(printf '%s\n' "$output" | grep -c '^  src/')" -ne 1 ] || ! printf '%s\n' "$output" | grep -q '^  src/New.h$'; then
    echo "expected exactly src/New.h to be named, got: $output"
    exit 1
fi
# An uncommitted fix counts.
scripts/check_format.sh --fix
scripts/check_format.sh >/dev/null || { echo "still failing after --fix"; exit 1; }
[ "$(cat src/Old.cpp)" = 'int  Old( ) {return 1;}' ] || { echo "--fix touched a file the branch did not change"; exit 1; }
