#!/usr/bin/env bash
# planted_faults.sh <python> <check_sources.py> <fixture tree>: the check fails on the planted tree and
# names exactly the faults planted there (<fixture tree>.expected), one line each.
set -uo pipefail
python=$1 check=$2 tree=$3
actual=$("$python" "$check" --root "$tree" --rules "$tree/rules.txt" 2>/dev/null)
status=$?
if [ "$status" -ne 1 ]; then
    echo "expected exit status 1 from the check, got $status"
    exit 1
fi
if ! diff -u "$tree.expected" <(printf '%s\n' "$actual"); then
    echo "the check's faults differ from the planted ones (above: - expected, + found)"
    exit 1
fi
