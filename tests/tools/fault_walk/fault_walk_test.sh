#!/usr/bin/env bash
# Runs tools/fault-walk.sh over a scripted program with a stand-in vuhost and checks which
# runs it flags, with several runs at a time and with one, that a run that could not start
# is run once more, that --lib is the folder the runs read, that a template file no run can
# write is no finding, and that a program whose clean run fails is not walked but reported.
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

# The data set folder: by default the program's own, else --lib.
cp "$work/prog/steps.vu" "$work/steps.vu"
out=$("$walk" --lib "$work/data" -j 2 "$work/build" "$work/steps.vu" 2>/dev/null)
check "--lib DIR" "$expected" "$(grep -v '^fault walk:' <<<"$out")"

# A template file that no run can write, the clean run's included: each run's host names it by
# its path in the run's own folder, and each step that ends with 0 leaves that finding. Calls
# 4 on (with -j 4 some are started) are reached by no step and go as the clean run went.
mkdir -p "$work/unwritable"
touch "$work/unwritable/data" "$work/unwritable/unwritable"
printf '1 noted\n2 error\n3 same-graph\n' >"$work/unwritable/steps.vu"
out=$("$walk" -j 4 "$work/build" "$work/unwritable/steps.vu" 2>&1)
code=$?
check "a file no run can write" "== steps.vu: 3 failable calls walked" "$(grep -v '^fault walk:' <<<"$out")"
check "exit status of a file no run can write" 0 "$code"

# A clean run that fails is reported with its status and first ERROR, and its program is not
# walked; the programs after it are.
mkdir -p "$work/crash" "$work/empty"
touch "$work/crash/data" "$work/crash/clean-crash"
cp "$work/unwritable/steps.vu" "$work/crash/steps.vu"
not_walked="steps.vu: the clean run failed with vuhost status"
no_data="1, so the program is not walked: ERROR: The data set cannot be opened."
cases=(
  "no data|$work/steps.vu|$not_walked $no_data
== steps.vu: 0 failable calls walked"
  "a wrong --lib|--lib $work/empty $work/prog/steps.vu|$not_walked $no_data
== steps.vu: 0 failable calls walked"
  "a crash, then a program that is walked|$work/crash/steps.vu $work/unwritable/steps.vu|$not_walked 139, so the \
program is not walked: no ERROR in its log
== steps.vu: 0 failable calls walked
== steps.vu: 3 failable calls walked"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -d '' what arguments expected_out <<<"$c"
  # shellcheck disable=SC2086  # the arguments are words
  out=$("$walk" -j 2 "$work/build" $arguments 2>&1)
  code=$?
  check "$what" "${expected_out%$'\n'}" "$(grep -v '^fault walk:' <<<"$out")"
  check "exit status with $what" 1 "$code"
done
exit "$failed"
