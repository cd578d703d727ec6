#!/usr/bin/env bash
# Stands in for `vuhost run PROGRAM --lib DIR --out DIR [--fail-call N]`. The program is a
# table: "N OUTCOME" a line says how the step goes when its Nth call fails; a step makes as
# many failable calls as the table has lines. The library folder must hold the file `data`,
# and the first line must set the clock as the walk does. A file `unwritable` in it makes the
# step's template file one the host cannot write (a finding, named by its path in the output
# folder); a file `clean-crash` makes the clean run crash.
set -u
shift  # run
program=$1; shift
lib= out= n=0 unwritten=
while [ $# -gt 0 ]; do
  case $1 in
    --lib) lib=$2 ;; --out) out=$2 ;; --fail-call) n=$2 ;;
  esac
  shift 2
done
mkdir -p "$out"
end() {
  echo "NOTE: PROCEDURE VUCHART (step 1) ended with return code $1."
  [ "$1" -eq 0 ] && [ -z "$unwritten" ] && exit 0
  exit 1
}
echo "NOTE: The data set has 3 observations."
if [ ! -f "$lib/data" ]; then
  echo "ERROR: The data set cannot be opened."
  end 112
fi
[ -f "$lib/clean-crash" ] && [ "$n" -eq 0 ] && kill -SEGV $$
# The walk sets the clock on the first line.
grep -q "^options clock='2001-02-03 04:05:06'; 1 [a-z-]*$" "$program" || { echo "ERROR: the clock is not set."; end 112; }
# A run past the table fails to start once when the library folder asks for it.
if [ -f "$lib/flaky" ] && [ ! -f "$lib/started.$n" ] && [ -z "$(awk -v n="$n" '$NF != "" && NR == n' "$program")" ] &&
  [ "$n" -gt 0 ]; then
  touch "$lib/started.$n"
  exit 126
fi
outcome=$(awk -v n="$n" '{ sub(/^options [^;]*; /, "") } $1 == n { print $2 }' "$program")
if [ "$n" -gt 0 ] && [ -n "$outcome" ]; then
  echo "NOTE: host: injected failure of call $n (method 147 of /root)"
fi
template=clean renders=clean code=0
case ${outcome:-clean} in
  clean) ;;
  silent) template=other ;;
  noted) echo "NOTE: The colour cache was not used; colours are looked up each time."; template=other ;;
  warned) echo "WARNING: The template file t.vu could not be written."; template=other ;;
  same-graph) ;;
  other-data) renders=other ;;
  old-note) echo "NOTE: The data set has 3 observations."; template=other ;;
  error) echo "ERROR: A host object call failed."; template=other; code=112 ;;
  stopped) template=other; code=112 ;;
  leak) echo "ERROR: A host object call failed."; echo "NOTE: host: step left a problem: 1 live object(s) of family list"; code=112 ;;
  crash) kill -SEGV $$ ;;
esac
if [ -f "$lib/unwritable" ] && [ "$code" -eq 0 ]; then
  unwritten="the file \"$out/t.vu\" could not be written: No such file or directory."
  echo "WARNING: host: $unwritten"
  echo "WARNING: The template file t.vu could not be written."
  echo "NOTE: host: step left a problem: $unwritten"
fi
echo "$template" >"$out/step1.template"
echo "$renders" >"$out/step1.renders.jsonl"
end "$code"
