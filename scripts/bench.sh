#!/usr/bin/env bash
# Builds the release preset, runs every benchmark pinned to one core with its JSON written to
# build/bench-results/<benchmark>.json, and draws one PNG per curve (time per item against item
# count, ours beside the baseline doing the same work directly) into docs/performance/ with
# gnuplot, which it installs from Debian's packages when it is missing.
#
#   scripts/bench.sh                  every benchmark, 15 interleaved repetitions
#   scripts/bench.sh physics 5        only bench_physics*, 5 repetitions
#
# DAUB_BENCH_CPU picks the core (default 0); DAUB_BENCH_PLOT_ONLY=1 redraws from the JSON already
# in build/bench-results/. Medians of CPU time (wall time for the GPU-bound curves) are plotted and
# tabulated. Instruction counts of the curves: scripts/curve_instructions.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

filter=${1:-}
repetitions=${2:-15}
cpu=${DAUB_BENCH_CPU:-0}
results=build/bench-results
plots=docs/performance

if ! command -v gnuplot >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "bench: installing gnuplot-nox"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gnuplot-nox
fi

mkdir -p "$results" "$plots"
if [ "${DAUB_BENCH_PLOT_ONLY:-0}" != 1 ]; then
cmake --preset release >/dev/null
cmake --build --preset release -j "${DAUB_BENCH_JOBS:-4}"

for exe in build/release/bench/bench_*; do
  name=$(basename "$exe")
  name=${name#bench_}
  [ -n "$filter" ] && [[ $name != *$filter* ]] && continue
  echo "bench: $name"
  taskset -c "$cpu" "$exe" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json
done
fi

# "<name> <median time in ms>" for every benchmark of a JSON file; $2 is cpu_time or real_time.
medians() {
  awk -v clock="\"$2\":" '
    /"name":/ { gsub(/[",]/, "", $2); name = $2 }
    /"aggregate_name": "median"/ { median = 1 }
    $1 == clock { if (median) { gsub(/,/, "", $2); print name, $2 }; median = 0 }
  ' "$1" | sed 's/_median / /;s/\/real_time / /'
}

# curve  file  ours  baseline  what-an-item-is  clock (cpu_time, or real_time where the GPU's threads
# do the work)
curves=(
  "physics_awake physics_humanoids BM_EngineWorld BM_DirectBullet ragdolls cpu_time"
  "physics_asleep physics_humanoids BM_EngineWorldAsleep BM_DirectBulletAsleep ragdolls cpu_time"
  "particles particles_curve BM_EngineParticles BM_DirectParticles colliding_particles cpu_time"
  "animators animators_curve BM_EngineAnimators BM_DirectAnimators animators cpu_time"
  "characters characters_curve BM_EngineCharacters BM_DirectCharacters skinned_characters real_time"
  "ui ui_curve BM_EngineUi BM_DirectUi ui_elements cpu_time"
  "scene_load scene_load_curve BM_EngineSceneLoad BM_DirectSceneLoad copies_of_level_1_props cpu_time"
  "paint paint_curve BM_EnginePaint BM_DirectPaint paint_hits_per_frame real_time"
)

table=$results/curves.md
{
  echo "| curve | items | ours ms | baseline ms | ours ms/item | ratio |"
  echo "|---|---:|---:|---:|---:|---:|"
} >"$table"
for curve in "${curves[@]}"; do
  read -r title file ours base item clock <<<"$curve"
  json=$results/$file.json
  [ -f "$json" ] || continue
  data=$results/$title.dat
  medians "$json" "$clock" >"$results/$file.medians"
  awk -v ours="$ours" -v base="$base" '
    { split($1, part, "/"); if (part[1] == ours) o[part[2]] = $2; if (part[1] == base) b[part[2]] = $2 }
    END { for (n in o) if (n in b) print n, o[n] / n, b[n] / n, o[n], b[n] }
  ' "$results/$file.medians" | sort -n >"$data"
  [ -s "$data" ] || continue  # a run cut short: nothing to draw
  awk -v t="$title" '{ printf "| %s | %d | %.2f | %.2f | %.4f | %.3f |\n", t, $1, $4, $5, $2, $4 / $5 }' \
    "$data" >>"$table"
  gnuplot <<EOF
set terminal pngcairo size 720,420 font "DejaVu Sans,10"
set output "$plots/$title.png"
set title "$title: ${clock%_time} time per item (median of $repetitions)" noenhanced
set logscale x
set xlabel "$item" noenhanced
set ylabel "ms per item"
set yrange [0:*]
set key top right
set grid
plot "$data" using 1:2 with linespoints lw 2 title "engine", \
     "$data" using 1:3 with linespoints lw 2 title "baseline (direct)"
EOF
done
cat "$table"
