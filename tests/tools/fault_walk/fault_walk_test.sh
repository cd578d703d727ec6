#!/usr/bin/env bash
# Runs tools/fault-walk.sh over a scripted program with a stand-in vuhost and checks which
# runs it flags, with several runs at a time and with one, that a run that could not start
# is run once more, and that --lib is the folder the runs read.
# Usage: fault_walk_test.sh PATH/TO/fault-walk.sh
set -uo pipefail
walk=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build" "$work/prog" "$work/data"
ln -s "$here/scripted_vuhost.sh" "$work/build/vuhost"
touch "$work/prog/data" "$work/data/data"
cat >"$work/prog/steps.vu" <<'TABLE'
1 silent
2 noted
3 same-graph
4 other-data
5 leak
6 error
7 crash
8 old-note
9 warned
10 clean
11 stopped
TABLE
failed=0
check() {  # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
    failed=1
  fi
}
expected="steps --fail-call 1: return code 0 after the failure of method 147 of /root, with no note and a graph that differs from the clean run's
steps --fail-call 4: return code 0 after the failure of method 147 of /root, with no note and a graph that differs from the clean run's
steps --fail-call 5: left behind; NOTE: host: step left a problem: 1 live object(s) of family list
steps --fail-call 7: the step that met the failure of method 147 of /root never ended (vuhost status 139)
steps --fail-call 8: return code 0 after the failure of method 147 of /root, with no note and a graph that differs from the clean run's
steps --fail-call 11: return code 112 after the failure of method 147 of /root, with no ERROR
== steps.vu: 11 failable calls walked"
# A run that cannot start is run once more.
touch "$work/prog/flaky"
for jobs in 1 4; do
  rm -f "$work/prog/started."*
  out=$("$walk" -j "$jobs" "$work/build" "$work/prog/steps.vu")
  code=$?
  check "findings with -j $jobs" "$expected" "$(grep -v '^fault walk:' <<<"$out")"
  check "exit status with -j $jobs" 1 "$code"
done

# The data set folder: by default the program's own, else --lib; a clean run that cannot
# read its data is reported, as the walk cannot go past it.
cp "$work/prog/steps.vu" "$work/steps.vu"
out=$("$walk" --lib "$work/data" -j 2 "$work/build" "$work/steps.vu" 2>/dev/null)
check "--lib DIR" "$expected" "$(grep -v '^fault walk:' <<<"$out")"
out=$("$walk" -j2 "$work/build" "$work/steps.vu" 2>&1)
check "no data" "fault-walk: steps.vu: the clean run ends a step with an error, the walk stops where it does: NOTE: PROCEDURE VUCHART (step 1) ended with return code 112.
== steps.vu: 0 failable calls walked" "$(grep -v "^fault walk:" <<<"$out")"
exit "$failed"
