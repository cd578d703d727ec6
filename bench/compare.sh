#!/usr/bin/env bash
# Whole `vuhost run`s against yardsticks doing the same work on the same generated CSV
# file: median wall and CPU times of RUNS runs each and their ratios, peak resident sizes
# and vuhost's peak over the file's size, and beside them how busy the machine was: the
# 1-minute load average as the runs started and the processors other processes kept busy
# while they ran (a busy machine slows a command on all threads more than its CPU time).
#
#   vbar       proc vuchart; vbar cat / response=y stat=mean   (ROWS rows)
#              against GNU datamash's sort-and-group mean and against the SQL engine's
#              grouped mean with all threads
#   scatter    scatter x=x y=y / group=grp                     (ROWS rows)
#              against the SQL engine with one thread copying x, y and grp to JSON
#   histogram  histogram y; density y                          (ROWS rows)
#              against the SQL engine with one thread copying y to JSON
#   vbar-big   the vbar run on BIG_ROWS rows against the SQL engine with all threads
#   paging     proc vumatrix; panelby id / columns=1 rows=1; scatter x=x y=y over the
#              largest of PAGES one-row values against the smallest (linear is their ratio)
#   refline    proc vuchart; scatter x=x y=y; refline 10 to ... by 2 with the largest of
#              REFLINES lines against the smallest (linear is their ratio); its peak is
#              measured over the size of the template the larger run writes
#   missing    vbar cat / response=y stat=mean, and the same with group=grp, each without
#              MISSING against itself with MISSING, on ROWS rows with no value missing and
#              on ROWS rows where every 20th cat and every 30th grp is missing: RUNS pairs
#              run in turn, the median of the pairs' ratios
#
# Usage: bench/compare.sh [RUN...]   (default: all seven)
# Environment: RUNS (timed runs of each command, default 3), ROWS (default 1000000),
# BIG_ROWS (default 10000000), PAGES (default "300 3000"), REFLINES (default "50000 500000"), BUILD (build folder, default
# build-rel, configured as a Release build), JOBS (its build jobs, default the processors
# available), VUHOST (a vuhost to time instead of building one; its modules are found as
# that vuhost finds them), VUHOST_THREADS (the threads vuhost reads and summarises on,
# default the processors available; printed first), KEEP=1 keeps the generated files.
#
# The SQL engine comes from the npm registry at the exact version pinned in
# bench/yardstick/package.json and its committed lock file (integrity hashes), installed
# with `npm ci --ignore-scripts` into bench/yardstick/node_modules when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build-rel}
runs=${RUNS:-3}
rows=${ROWS:-1000000}
big_rows=${BIG_ROWS:-10000000}
read -r -a pages <<<"${PAGES:-300 3000}"
read -r -a reflines <<<"${REFLINES:-50000 500000}"
selected=("$@")
[ ${#selected[@]} -gt 0 ] || selected=(vbar scatter histogram vbar-big paging refline missing)
for run in "${selected[@]}"; do
  case $run in vbar | scatter | histogram | vbar-big | paging | refline | missing) ;; *) echo "unknown run: $run" >&2; exit 2 ;; esac
done

selected_run() { [[ " ${selected[*]} " == *" $1 "* ]]; }
# The paging, refline and missing runs time vuhost against itself: they need no yardstick.
sql_needed=0
for run in vbar scatter histogram vbar-big; do selected_run $run && sql_needed=1; done

need=()
[ -x /usr/bin/time ] || need+=(time)
if selected_run vbar; then command -v datamash >/dev/null || need+=(datamash); fi
if [ $sql_needed = 1 ]; then
  command -v node >/dev/null || need+=(nodejs)
  command -v npm >/dev/null || need+=(npm)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

yardstick="$top/bench/yardstick"
if [ $sql_needed = 1 ] && [ ! -d "$yardstick/node_modules/@duckdb/node-api" ]; then
  echo "installing the SQL engine into bench/yardstick (npm ci, from the lock file)"
  (cd "$yardstick" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
sql=(node "$yardstick/sql.mjs")

if [ -n "${VUHOST:-}" ]; then
  vuhost=$VUHOST
else
  "$top/tools/install-deps.sh"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$top/$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
  cmake --build "$top/$build" -j"${JOBS:-$(nproc)}" --target vuhost orvvucha orvvumat >/dev/null
  vuhost="$top/$build/vuhost"
fi

work=$(mktemp -d)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT

# The file: a 50-value category, a 2-value group and two numbers per row. A
# Park-Miller generator with a fixed seed gives the same file under any awk. With a second
# argument of 1 the category is missing in every 20th row and the group in every 30th.
generate() {
  awk -v rows="$1" -v holes="${2:-0}" 'BEGIN {
    seed = 20240607
    print "cat,grp,x,y"
    for (i = 0; i < rows; i++) {
      seed = (seed * 16807) % 2147483647; c = seed % 50
      seed = (seed * 16807) % 2147483647; g = seed % 2
      seed = (seed * 16807) % 2147483647; x = seed % 100000
      seed = (seed * 16807) % 2147483647; y = seed % 1000000
      cat = sprintf("c%02d", c); grp = "g" g
      if (holes && i % 20 == 0) cat = ""
      if (holes && i % 30 == 7) grp = ""
      printf "%s,%s,%d.%02d,%d.%03d\n", cat, grp, int(x / 100), x % 100, int(y / 1000), y % 1000
    }
  }'
}

# One row per page: an identifier and two numbers.
generate_pages() {
  awk -v rows="$1" 'BEGIN { print "id,x,y"; for (i = 1; i <= rows; i++) printf "%d,%d,%d\n", i, i % 97, i % 89 }'
}

# Processor time spent since boot in clock ticks, by every process: all states but idle and
# waiting for input or output.
busy_ticks() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 + $9 }' /proc/stat; }
ticks_per_second=$(getconf CLK_TCK)

# Runs a command RUNS times; prints "median_wall_seconds median_cpu_seconds peak_kib load busy"
# (CPU: user and system time of the command and its children; peak: the largest of the runs;
# load: the 1-minute load average as each run starts; busy: the processors other processes
# kept busy while it ran, from the machine's processor time less the command's; medians).
measure() {
  local walls=() cpus=() loads=() busy=() peak=0 wall user system kib before after load
  for ((i = 0; i < runs; i++)); do
    read -r load _ </proc/loadavg
    loads+=("$load")
    before=$(busy_ticks)
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
    after=$(busy_ticks)
    read -r wall user system kib < <(tail -1 "$work/time")
    walls+=("$wall")
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')")
    busy+=("$(awk -v b="$before" -v a="$after" -v hz="$ticks_per_second" -v u="$user" -v s="$system" -v w="$wall" \
      'BEGIN { o = ((a - b) / hz - u - s) / (w > 0.01 ? w : 0.01); print (o > 0 ? o : 0) }')")
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  echo "$(median "${walls[@]}") $(median "${cpus[@]}") $peak $(median "${loads[@]}") $(median "${busy[@]}")"
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# A vuhost program must succeed before it is timed.
check_run() {
  "$vuhost" run "$1" --lib "$work" --out "$work/out" >"$work/vuhost.log" 2>&1 || { cat "$work/vuhost.log"; exit 1; }
}

# vuhost's threads: VUHOST_THREADS when it is a whole number from 1 (at most 256), else the
# processors this process may run on, as vuhost counts them.
threads=$(nproc)
if [[ ${VUHOST_THREADS:-} =~ ^[0-9]{1,18}$ ]] && [ "$((10#$VUHOST_THREADS))" -ge 1 ]; then
  threads=$((10#$VUHOST_THREADS > 256 ? 256 : 10#$VUHOST_THREADS))
fi
echo "threads: vuhost $threads (VUHOST_THREADS sets them); the SQL engine's all-thread runs take its default," \
  "the machine's $(getconf _NPROCESSORS_ONLN); $(nproc) processors available to this run"
printf '%-34s %8s | %8s %8s %6s | %8s %8s %6s | %8s %8s %9s | %11s | %11s\n' run "file MiB" "vuhost s" "other s" ratio \
  "vuhost" "other" ratio "vuhost" "other" "peak/file" "vuhost other" "vuhost other"
printf '%-34s %8s | %24s | %24s | %27s | %11s | %11s\n' "" "" "median wall time" "median CPU (user+sys)" \
  "peak resident MiB" "load 1 min" "others busy"
# row NAME FILE_BYTES, then what measure printed for vuhost and for the other:
#   WALL CPU PEAK LOAD BUSY  WALL CPU PEAK LOAD BUSY
row() {
  awk -v name="$1" -v size="$2" -v vw="$3" -v vc="$4" -v vp="$5" -v vl="$6" -v vb="$7" \
    -v ow="$8" -v oc="$9" -v op="${10}" -v ol="${11}" -v ob="${12}" 'BEGIN {
    printf "%-34s %8.1f | %8.3f %8.3f %6.2f | %8.3f %8.3f %6.2f | %8.1f %8.1f %9.2f | %5.1f %5.1f | %5.1f %5.1f\n",
           name, size / 1048576, vw, ow, (ow > 0 ? vw / ow : 0), vc, oc, (oc > 0 ? vc / oc : 0),
           vp / 1024, op / 1024, vp * 1024 / size, vl, ol, vb, ob }'
}

# Every output of a timed vuhost run goes to a folder of its own, as the records of a real run would.
timed_vuhost() { measure "$vuhost" run "$1" --lib "$work" --out "$work/out"; }

if selected_run vbar || selected_run scatter || selected_run histogram; then
  generate "$rows" >"$work/big.csv"
  size=$(stat -c %s "$work/big.csv")
  if selected_run vbar; then
    echo "proc vuchart data=big; vbar cat / response=y stat=mean; run;" >"$work/vbar.vu"
    check_run "$work/vbar.vu"
    read -r -a vu < <(timed_vuhost "$work/vbar.vu")
    read -r -a other < <(measure sh -c "tail -n +2 '$work/big.csv' | datamash -t, -s -g 1 mean 4")
    row "vbar $rows vs datamash" "$size" "${vu[@]}" "${other[@]}"
    read -r -a other < <(measure "${sql[@]}" 0 "SELECT cat, avg(y) FROM read_csv('$work/big.csv') GROUP BY cat ORDER BY cat")
    row "vbar $rows vs SQL all threads" "$size" "${vu[@]}" "${other[@]}"
  fi
  if selected_run scatter; then
    echo "proc vuchart data=big; scatter x=x y=y / group=grp; run;" >"$work/scatter.vu"
    check_run "$work/scatter.vu"
    read -r -a vu < <(timed_vuhost "$work/scatter.vu")
    read -r -a other < <(measure "${sql[@]}" 1 "COPY (SELECT x, y, grp FROM read_csv('$work/big.csv')) TO '$work/copy.json' (FORMAT json)")
    row "scatter $rows vs SQL 1 thread" "$size" "${vu[@]}" "${other[@]}"
  fi
  if selected_run histogram; then
    echo "proc vuchart data=big; histogram y; density y; run;" >"$work/histogram.vu"
    check_run "$work/histogram.vu"
    read -r -a vu < <(timed_vuhost "$work/histogram.vu")
    read -r -a other < <(measure "${sql[@]}" 1 "COPY (SELECT y FROM read_csv('$work/big.csv')) TO '$work/copy.json' (FORMAT json)")
    row "histogram $rows vs SQL 1 thread" "$size" "${vu[@]}" "${other[@]}"
  fi
fi

if selected_run vbar-big; then
  generate "$big_rows" >"$work/big.csv"
  size=$(stat -c %s "$work/big.csv")
  echo "proc vuchart data=big; vbar cat / response=y stat=mean; run;" >"$work/vbar.vu"
  check_run "$work/vbar.vu"
  read -r -a vu < <(timed_vuhost "$work/vbar.vu")
  read -r -a other < <(measure "${sql[@]}" 0 "SELECT cat, avg(y) FROM read_csv('$work/big.csv') GROUP BY cat ORDER BY cat")
  row "vbar $big_rows vs SQL all threads" "$size" "${vu[@]}" "${other[@]}"
fi
rm -f "$work/big.csv"

if selected_run paging; then
  small=${pages[0]}
  large=${pages[${#pages[@]} - 1]}
  for count in "$small" "$large"; do
    generate_pages "$count" >"$work/pages$count.csv"
    echo "proc vumatrix data=pages$count; panelby id / columns=1 rows=1; scatter x=x y=y; run;" >"$work/pages$count.vu"
    check_run "$work/pages$count.vu"
  done
  read -r -a other < <(timed_vuhost "$work/pages$small.vu")
  read -r -a vu < <(timed_vuhost "$work/pages$large.vu")
  row "paging $large vs $small pages" "$(stat -c %s "$work/pages$large.csv")" "${vu[@]}" "${other[@]}"
  rm -rf "$work/out"
  check_run "$work/pages$large.vu"
  echo "paging: render records of $large pages: $(du -sh "$work/out" | cut -f1)"
fi

if selected_run refline; then
  small=${reflines[0]}
  large=${reflines[${#reflines[@]} - 1]}
  generate_pages 10 >"$work/lines.csv"
  for count in "$small" "$large"; do
    echo "proc vuchart data=lines; scatter x=x y=y; refline 10 to $((10 + 2 * (count - 1))) by 2; run;" \
      >"$work/refline$count.vu"
    check_run "$work/refline$count.vu"
  done
  read -r -a other < <(timed_vuhost "$work/refline$small.vu")
  read -r -a vu < <(timed_vuhost "$work/refline$large.vu")
  # The "file" of this row is the template the larger run writes.
  row "refline $large vs $small lines" "$(stat -c %s "$work/out/step1.template")" "${vu[@]}" "${other[@]}"
fi

# Runs vuhost on two programs in turn, A B A B ..., RUNS pairs; prints "wall_ratio cpu_ratio
# wall_a wall_b load busy": the medians of the pairs' ratios A/B, of A's and of B's wall times,
# and of the load and the processors others kept busy over all the runs.
measure_pairs() {
  local wall_ratios=() cpu_ratios=() walls_a=() walls_b=() loads=() busy=() a b
  for ((pair = 0; pair < runs; pair++)); do
    read -r -a a < <(runs=1 && timed_vuhost "$1")
    read -r -a b < <(runs=1 && timed_vuhost "$2")
    walls_a+=("${a[0]}")
    walls_b+=("${b[0]}")
    wall_ratios+=("$(awk -v a="${a[0]}" -v b="${b[0]}" 'BEGIN { print (b > 0 ? a / b : 0) }')")
    cpu_ratios+=("$(awk -v a="${a[1]}" -v b="${b[1]}" 'BEGIN { print (b > 0 ? a / b : 0) }')")
    loads+=("${a[3]}" "${b[3]}")
    busy+=("${a[4]}" "${b[4]}")
  done
  echo "$(median "${wall_ratios[@]}") $(median "${cpu_ratios[@]}") $(median "${walls_a[@]}")" \
    "$(median "${walls_b[@]}") $(median "${loads[@]}") $(median "${busy[@]}")"
}

if selected_run missing; then
  echo "missing: each step without MISSING (A) against the same step with MISSING (B), $runs pairs run in turn"
  printf '%-44s | %8s %8s | %10s %9s | %8s %11s\n' step "A wall s" "B wall s" "wall ratio" "CPU ratio" "load" "others busy"
  for holes in 0 1; do
    generate "$rows" "$holes" >"$work/big.csv"
    for group in "" " group=grp"; do
      echo "proc vuchart data=big; vbar cat / response=y stat=mean$group; run;" >"$work/left.vu"
      echo "proc vuchart data=big; vbar cat / response=y stat=mean$group missing; run;" >"$work/kept.vu"
      check_run "$work/left.vu"
      check_run "$work/kept.vu"
      read -r -a m < <(measure_pairs "$work/left.vu" "$work/kept.vu")
      printf '%-44s | %8.3f %8.3f | %10.3f %9.3f | %8.1f %11.1f\n' \
        "vbar$group, $rows rows, $([ "$holes" = 1 ] && echo "values missing" || echo "none missing")" \
        "${m[2]}" "${m[3]}" "${m[0]}" "${m[1]}" "${m[4]}" "${m[5]}"
    done
  done
  rm -f "$work/big.csv"
fi

echo "ratio = vuhost / the other (goals: vbar at most 1.0 against datamash and against the SQL engine with all"
echo "threads, at most 0.8 over BIG_ROWS; scatter and histogram at most 1.0; paging at most 15, linear being the"
echo "ratio of the page counts; refline at most 12, linear being the ratio of the line counts; missing: the"
echo "median of the pairs' ratios at most 1.05, wall and CPU);"
echo "peak/file = vuhost's peak over the file's size (goal: at most 3; for paging the file is tiny; for refline"
echo "the file is the template the larger run writes, goal at most 10);"
echo "load 1 min = the 1-minute load average as each run started, others busy = the processors other processes"
echo "kept busy while it ran (medians over the runs of vuhost and of the other): where either is well above 0"
echo "the wall times are disturbed, and the CPU times are the steadier figures"
