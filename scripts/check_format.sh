#!/usr/bin/env bash
# Checks the C++ files changed on this branch against the root .clang-format: changed since the merge base
# with main (origin/main on a fresh clone), or since the previous commit on main itself, with uncommitted
# changes and new files included. `scripts/check_format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "check_format: clang-format is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
if ! git rev-parse --verify -q HEAD >/dev/null; then
    echo "check_format: not a git checkout with commits; nothing to compare"
    exit 0
fi

base=""
for main in main origin/main; do
    if git rev-parse --verify -q "$main^{commit}" >/dev/null; then
        base=$(git merge-base HEAD "$main" || true)
        break
    fi
done
if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse --verify -q HEAD~1 || true)
fi
if [ -z "$base" ]; then
    echo "check_format: a single commit; nothing to compare"
    exit 0
fi

patterns=('*.cpp' '*.h' '*.hpp' '*.cc')
mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$base" -- "${patterns[@]}"
                       git ls-files --others --exclude-standard -- "${patterns[@]}"; } |
                     grep -v '/fixtures/' | sort -u || true)
if [ ${#files[@]} -eq 0 ]; then
    echo "check_format: no C++ file changed since $(git rev-parse --short "$base")"
    exit 0
fi
if [ "${1:-}" = "--fix" ]; then
    "$format" -i "${files[@]}"
    exit 0
fi
unformatted=()
for f in "${files[@]}"; do
    "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check_format: not formatted (scripts/check_format.sh --fix, or clang-format -i):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check_format: ${#files[@]} changed file(s) formatted (since $(git rev-parse --short "$base"))"
