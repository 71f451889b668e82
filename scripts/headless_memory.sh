#!/usr/bin/env bash
# Peak resident memory and wall time of a headless level 1 played to its first outcome at the phone
# size, the exit included (a queue of unfinished frames shows as memory and as a long drain at the end).
#   scripts/headless_memory.sh [BUILD_DIR] [extra daub options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
daub="$build/app/daub/daub"
[ -x "$daub" ] || { echo "no $daub: build the release preset first" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
DAUB_ASSETS="$PWD/assets" python3 - "$daub" "$data" "$@" <<'PY'
import resource, subprocess, sys, time
daub, data, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
start = time.monotonic()
run = subprocess.run([daub, "--headless", "--until", "end", "--size", "540x960", "--data-dir", data, *extra],
                     capture_output=True, text=True)
seconds = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
last = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else "(no output)"
print(f"{last}\npeak RSS {peak:.0f} MiB, wall {seconds:.1f} s, exit {run.returncode}")
PY
