#!/usr/bin/env bash
# A whole `vuhost run` of a summarized bar chart against GNU datamash's sort-and-group
# mean of the same generated CSV file: median wall times, their ratio, peak resident
# sizes and the ratio of vuhost's peak to the file's size.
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

# Runs a command RUNS times; prints "median_seconds peak_kib" (peak: the largest of the runs).
measure() {
  local times=() peak=0 out
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
    out=$(tail -1 "$work/time")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  printf '%s\n' "${times[@]}" | sort -g | awk -v peak="$peak" '{ t[NR] = $1 }
    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; print m, peak }'
}

printf '%9s %10s %11s %13s %7s %12s %14s %9s\n' rows "file MiB" "vuhost s" "datamash s" ratio \
  "vuhost MiB" "datamash MiB" "peak/file"
for rows in "${rows_list[@]}"; do
  generate "$rows" >"$work/big.csv"
  echo "proc vuchart data=big; vbar cat / response=y stat=mean; run;" >"$work/big.vu"
  # Both must succeed before they are timed.
  "$vuhost" run "$work/big.vu" --lib "$work" >"$work/vuhost.log" || { cat "$work/vuhost.log"; exit 1; }
  tail -n +2 "$work/big.csv" | datamash -t, -s -g 1 mean 4 >/dev/null
  read -r vu_time vu_peak < <(measure "$vuhost" run "$work/big.vu" --lib "$work")
  read -r dm_time dm_peak < <(measure sh -c "tail -n +2 '$work/big.csv' | datamash -t, -s -g 1 mean 4")
  size=$(stat -c %s "$work/big.csv")
  awk -v rows="$rows" -v size="$size" -v vt="$vu_time" -v dt="$dm_time" -v vp="$vu_peak" -v dp="$dm_peak" \
    'BEGIN { printf "%9d %10.1f %11.3f %13.3f %7.2f %12.1f %14.1f %9.2f\n", rows, size / 1048576, vt, dt,
             (dt > 0 ? vt / dt : 0), vp / 1024, dp / 1024, vp * 1024 / size }'
done
echo "ratio = vuhost / datamash (goal: at most 1.0); peak/file = vuhost's peak resident size over the file's size (goal: at most 3)"
