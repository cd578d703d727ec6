#!/usr/bin/env bash
# A whole `vuhost run` of a summarized bar chart against GNU datamash's sort-and-group
# mean of the same generated CSV file: median wall times and their ratio (also of the
# CPU times, which a busy machine disturbs less), peak resident sizes and the ratio of
# vuhost's peak to the file's size.
#
# Usage: bench/compare.sh [ROWS...]   (default: 100000 1000000)
# Environment: RUNS (timed runs of each command, default 5), BUILD (build folder,
# default build), KEEP=1 keeps the generated files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
runs=${RUNS:-5}
rows_list=("$@")
[ ${#rows_list[@]} -gt 0 ] || rows_list=(100000 1000000)

need=()
command -v datamash >/dev/null || need+=(datamash)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

"$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/$build" -G Ninja >/dev/null
cmake --build "$top/$build" -j"$(nproc)" --target vuhost orvvucha >/dev/null
vuhost="$top/$build/vuhost"

work=$(mktemp -d)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT

# The file: a 50-value category, a 2-value group and two numbers per row. A
# Park-Miller generator with a fixed seed gives the same file under any awk.
generate() {
  awk -v rows="$1" 'BEGIN {
    seed = 20240607
    print "cat,grp,x,y"
    for (i = 0; i < rows; i++) {
      seed = (seed * 16807) % 2147483647; c = seed % 50
      seed = (seed * 16807) % 2147483647; g = seed % 2
      seed = (seed * 16807) % 2147483647; x = seed % 100000
      seed = (seed * 16807) % 2147483647; y = seed % 1000000
      printf "c%02d,g%d,%d.%02d,%d.%03d\n", c, g, int(x / 100), x % 100, int(y / 1000), y % 1000
    }
  }'
}

# Runs a command RUNS times; prints "median_wall_seconds median_cpu_seconds peak_kib"
# (CPU: user and system time of the command and its children; peak: the largest of the runs).
measure() {
  local walls=() cpus=() peak=0 wall cpu kib
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
    read -r wall user system kib < <(tail -1 "$work/time")
    walls+=("$wall")
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')")
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  echo "$(median "${walls[@]}") $(median "${cpus[@]}") $peak"
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

printf '%9s %8s | %9s %9s %6s | %9s %9s %6s | %10s %10s %9s\n' rows "file MiB" "vuhost s" "datamash" ratio \
  "vuhost" "datamash" ratio "vuhost MiB" "datamash" "peak/file"
printf '%9s %8s | %26s | %26s | %31s\n' "" "" "median wall time" "median CPU time (user+sys)" "peak resident size"
for rows in "${rows_list[@]}"; do
  generate "$rows" >"$work/big.csv"
  echo "proc vuchart data=big; vbar cat / response=y stat=mean; run;" >"$work/big.vu"
  # Both must succeed before they are timed.
  "$vuhost" run "$work/big.vu" --lib "$work" >"$work/vuhost.log" || { cat "$work/vuhost.log"; exit 1; }
  tail -n +2 "$work/big.csv" | datamash -t, -s -g 1 mean 4 >/dev/null
  read -r vu_wall vu_cpu vu_peak < <(measure "$vuhost" run "$work/big.vu" --lib "$work")
  read -r dm_wall dm_cpu dm_peak < <(measure sh -c "tail -n +2 '$work/big.csv' | datamash -t, -s -g 1 mean 4")
  size=$(stat -c %s "$work/big.csv")
  awk -v rows="$rows" -v size="$size" -v vw="$vu_wall" -v dw="$dm_wall" -v vc="$vu_cpu" -v dc="$dm_cpu" \
    -v vp="$vu_peak" -v dp="$dm_peak" 'BEGIN {
      printf "%9d %8.1f | %9.3f %9.3f %6.2f | %9.3f %9.3f %6.2f | %10.1f %10.1f %9.2f\n", rows, size / 1048576,
             vw, dw, (dw > 0 ? vw / dw : 0), vc, dc, (dc > 0 ? vc / dc : 0), vp / 1024, dp / 1024, vp * 1024 / size }'
done
echo "ratio = vuhost / datamash (goal: at most 1.0); peak/file = vuhost's peak over the file's size (goal: at most 3)"
