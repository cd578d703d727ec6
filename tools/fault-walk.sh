#!/usr/bin/env bash
# Fault-injection walk over the example programs: runs each program once per failable host
# call, with `vuhost run --fail-call N` for N = 1, 2, ... until no step makes an Nth call.
# A run is a finding when a step leaves a block or object behind ("step left a problem"),
# or when a step that met the injected failure ends with return code 0 without having
# reported it (TOLERATED below).
# Usage: tools/fault-walk.sh [BUILD_DIR] [PROGRAM.vu ...]; prints one line per finding and
# a summary; exits 1 when anything was found.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
[[ "$build" = /* ]] || build="$top/$build"
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$top"/examples/*.vu)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Failures a step may survive with return code 0: those it reports itself with a warning and
# a sound fallback, where the graph does not need the failed call. The template file of
# TMPLOUT= is such a one: its writer warns that the file could not be written, the graph is
# drawn all the same. A step whose log holds a line matching TOLERATED is not a finding.
TOLERATED=${FAULT_WALK_TOLERATED:-"WARNING: The template file could not be written"}

findings=0
runs=0
for program in "${programs[@]}"; do
  program=$(realpath "$program")
  name=$(basename "$program" .vu)
  n=1
  while :; do
    out="$work/$name"
    rm -rf "$out" && mkdir -p "$out"
    log="$work/$name.log"
    (cd "$out" && "$build/vuhost" run "$program" --lib "$top/examples" --out "$out" --fail-call "$n") \
      >"$log" 2>&1
    runs=$((runs + 1))
    grep -q "injected failure of call $n " "$log" || break
    # Per step: did the failure fall in it, and with which return code did it end?
    awk -v n="$n" -v name="$name" -v tolerated="$TOLERATED" '
      /injected failure of call/ { hit = 1; what = $0; sub(/.*\(/, "", what); sub(/\)$/, "", what) }
      tolerated != "" && index($0, tolerated) { warned = 1 }
      /step left a problem/ { problem = problem "; " $0 }
      /ended with return code/ {
        code = $NF; sub(/\.$/, "", code)
        if (problem != "") print name " --fail-call " n ": left behind" problem
        if (hit && code == 0 && !warned) print name " --fail-call " n ": return code 0 after the failure of " what
        hit = 0; warned = 0; problem = ""
      }' "$log" >"$work/findings"
    if [ -s "$work/findings" ]; then
      cat "$work/findings"
      findings=$((findings + $(wc -l <"$work/findings")))
    fi
    n=$((n + 1))
  done
  echo "== $name.vu: $((n - 1)) failable calls walked"
done
echo "fault walk: $runs runs, $findings finding(s)"
[ "$findings" -eq 0 ]
