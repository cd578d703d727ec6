#!/usr/bin/env bash
# Command lines that vuhost refuses before the first step, each with its message and exit
# status and nothing run, and the exit status of runs whose steps end well or not.
# Usage: vuhost_cli_test.sh PATH/TO/vuhost
set -uo pipefail
vuhost=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'x,y\n1,2\n3,4\n' >a.csv
printf 'proc vuchart data=a; scatter x=x y=y; run;\n' >good.vu
printf 'proc vuchart data=a; by; scatter x=x y=y; run;\n' >bad.vu
printf "title '\377';\n" >latin1.vu
touch a-file
failed=0

# check NAME STATUS STDERR ARGS...: vuhost's exit status and what it writes to stderr.
check() {
  local name=$1 status=$2 message=$3
  shift 3
  local err code
  err=$("$vuhost" "$@" 2>&1 >"$work/stdout")
  code=$?
  if [ "$code" != "$status" ] || [ "$err" != "$message" ]; then
    printf 'FAILED: %s\n--- expected status %s and\n%s\n--- got status %s and\n%s\n' "$name" "$status" "$message" \
      "$code" "$err"
    failed=1
  fi
}
# refused NAME MESSAGE ARGS...: refused before the first step: status 2, nothing in the log.
refused() {
  local name=$1
  check "$@"
  if [ -s "$work/stdout" ]; then
    printf 'FAILED: %s ran something:\n%s\n' "$name" "$(cat "$work/stdout")"
    failed=1
  fi
}

refused "library folder that does not exist" 2 \
  "ERROR: vuhost: the library folder no-such does not exist; no step is run" run good.vu --lib no-such
refused "library folder that is a file" 2 \
  "ERROR: vuhost: the library folder a-file is not a folder; no step is run" run good.vu --lib a-file
refused "output folder that is a file" 2 \
  "ERROR: vuhost: the output folder a-file is not a folder; no step is run" run good.vu --out a-file
refused "output folder inside a file" 2 \
  "ERROR: vuhost: the output folder a-file/out cannot be made: Not a directory; no step is run" \
  run good.vu --out a-file/out
if [ "$(id -u)" != 0 ]; then  # the superuser writes anywhere
  mkdir read-only && chmod 555 read-only
  refused "output folder that cannot be written" 2 \
    "ERROR: vuhost: the output folder read-only cannot be written: Permission denied; no step is run" \
    run good.vu --out read-only
fi
refused "program that is not UTF-8" 2 \
  "ERROR: vuhost: latin1.vu: line 1, column 8: byte 0xFF is not valid UTF-8" run latin1.vu
refused "parse with a library folder that does not exist" 2 \
  "ERROR: vuhost: the library folder no-such does not exist; no step is run" parse good.vu --lib no-such

# A step that ends with an error makes the status 1; the log names the fault's place.
check "step with an error" 1 "" run bad.vu
expected="ERROR: line 1, column 24: syntax error at \";\": a BY statement names at least one variable"
if ! grep -qxF "$expected" stdout; then
  printf 'FAILED: the log of bad.vu lacks\n%s\n' "$expected"
  failed=1
fi
# A program whose statements the host does not know runs nothing, and that is no success: a
# misspelt PROC, or the rest of a comment that ended at its first "*/", in either procedure.
printf 'prc vuchart data=a; scatter x=x y=y; run;\n' >misspelt.vu
printf '/* a /* b */ c */ proc vumatrix data=a; panelby x; scatter x=x y=y; run;\n' >nested.vu
for program in misspelt.vu nested.vu; do
  check "$program parsed" 1 "" parse "$program"
  check "$program" 1 "" run "$program"
done
expected="ERROR: line 1, column 14: statement C is neither a host statement nor in a procedure step; it is not run."
if ! grep -qxF "$expected" stdout; then
  printf 'FAILED: the log of nested.vu lacks\n%s\n' "$expected"
  failed=1
fi
# A run that ends well writes into the output folder it makes.
check "clean run" 0 "" run good.vu --out made/out
[ -s made/out/step1.template ] || { echo "FAILED: clean run wrote no template"; failed=1; }
exit "$failed"
