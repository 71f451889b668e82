#!/bin/sh
# Instructions of each scaling curve's measured loop, counted by callgrind, the engine against the
# baseline doing the same work directly: one line per item count with both counts per iteration,
# the ratio, and the engine's instructions per item.
# Usage: scripts/curve_instructions.sh [build dir] [curves...]
#        (default build/release; curves: particles animators characters ui scene_load paint)
# Each benchmark keeps its measured loop body in Measured<Something>Engine / ...Direct, so collection
# is limited to it; one iteration of each is run (--benchmark_min_time=0 stops after the first), or,
# for the curves whose single run moves with the heap's state, the mean of several repetitions (each
# a fresh world), both sides alike.
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
curves=${*:-particles animators characters ui scene_load paint}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# llvmpipe on the calling thread, so that the frame's work is in the counted thread's calls.
export LP_NUM_THREADS=0

# CURVE_SIZES="1 10" counts only those sizes.
sizes() {
    [ -n "${CURVE_SIZES:-}" ] && { echo "$CURVE_SIZES"; return; }
    case $1 in
    particles) echo 1000 10000 50000 ;; animators) echo 10 100 1000 ;; characters) echo 5 20 80 ;;
    ui) echo 100 1000 5000 ;; scene_load) echo 1 10 100 ;;
    paint) echo 1 10 ;;  # the literal passes at 100 hits are hours under callgrind (CURVE_SIZES=100)
    esac
}
# Repetitions counted per size: a scene load's count moves by about 1 % with the heap's state.
runs() {
    case $1 in
    scene_load) echo 8 ;; *) echo 1 ;;
    esac
}
# The benchmark's name: BM_Engine<Name> against BM_Direct<Name>.
part() {
    case $1 in
    particles) echo Particles ;; animators) echo Animators ;; characters) echo Characters ;;
    ui) echo Ui ;; scene_load) echo SceneLoad ;; paint) echo Paint ;;
    esac
}
count() {  # file-stem exe benchmark-filter collected-function repetitions
    valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" --toggle-collect="$4" \
        "$2" --benchmark_filter="$3" --benchmark_min_time=0 --benchmark_repetitions="$5" \
        --benchmark_out="$out/$1.json" --benchmark_out_format=json >"$out/$1.log" 2>&1
    # Iterations of every repetition (not of the aggregates), as the count covers them all.
    its=$(awk '/"run_type": "iteration"/ { run = 1 } /"run_type": "aggregate"/ { run = 0 }
        /"iterations":/ && run { gsub(/[^0-9]/, "", $2); sum += $2 } END { print sum }' "$out/$1.json")
    ir=$(sed -n 's/^summary: *//p;s/^totals: *//p' "$out/$1.out" | head -1)
    echo "$ir ${its:-1}" >"$out/$1.ir"
}
for c in $curves; do
    exe=$build/bench/bench_${c}_curve
    p=$(part "$c")
    r=$(runs "$c")
    for n in $(sizes "$c"); do
        count "$c-engine-$n" "$exe" "BM_Engine$p/$n(/real_time)?\$" "*Measured*Engine*" "$r" &
        count "$c-direct-$n" "$exe" "BM_Direct$p/$n(/real_time)?\$" "*Measured*Direct*" "$r" &
        wait
    done
done
printf '%-11s %7s %16s %16s %7s %12s\n' curve items engine_Ir/it direct_Ir/it ratio engine_Ir/item
for c in $curves; do
    for n in $(sizes "$c"); do
        read -r e ei <"$out/$c-engine-$n.ir"
        read -r d di <"$out/$c-direct-$n.ir"
        ep=$(echo "$e / $ei" | bc)
        dp=$(echo "$d / $di" | bc)
        printf '%-11s %7s %16s %16s %7s %12s\n' "$c" "$n" "$ep" "$dp" "$(echo "scale=4; $ep / $dp" | bc)" \
            "$(echo "$ep / $n" | bc)"
    done
done
