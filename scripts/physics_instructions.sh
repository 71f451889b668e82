#!/bin/sh
# Instructions of the physics benchmark's stepped loop only, counted by callgrind, engine world
# against the same world in bare Bullet: one line per benchmark, then the ratios.
# Usage: scripts/physics_instructions.sh [build dir] [sizes...]   (default build/release, 10 30 100 300)
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
sizes=${*:-10 30 100 300}
bench=$build/bench/bench_physics_humanoids
out=$(mktemp -d)
count() {  # name filter function
    valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" --toggle-collect="*$3*" \
        "$bench" --benchmark_filter="$2" --benchmark_min_time=0 >/dev/null 2>"$out/$1.log"
    sed -n 's/^summary: *//p;s/^totals: *//p' "$out/$1.out" | head -1 >"$out/$1.ir"
}
for n in $sizes; do
    for variant in "" Asleep; do
        count "engine$variant$n" "BM_EngineWorld$variant/$n\$" RunEngineSteps &
        count "direct$variant$n" "BM_DirectBullet$variant/$n\$" RunDirectSteps &
        wait  # two at a time: the machine is shared
    done
done
printf '%-8s %-7s %16s %16s %7s\n' ragdolls state engine bullet ratio
for n in $sizes; do
    for variant in "" Asleep; do
        e=$(cat "$out/engine$variant$n.ir"); d=$(cat "$out/direct$variant$n.ir")
        printf '%-8s %-7s %16s %16s %7s\n' "$n" "${variant:-awake}" "$e" "$d" \
            "$(echo "scale=4; $e / $d" | bc)"
    done
done
rm -rf "$out"
