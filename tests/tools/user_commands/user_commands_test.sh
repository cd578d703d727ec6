#!/usr/bin/env bash
# The README's two commands for users, run in a copy of the tree whose set-up, build, test run
# and vuhost are stand-ins. tools/run-examples.sh runs every program, each from its own folder,
# and ends with status 0 when vuhost ended every program with 0, else with 1, naming the
# programs that failed. Neither command makes warnings errors (a newer compiler may warn where
# ours does not); tools/test.sh passes on the options it is given, as CI gives -DVU_WERROR=ON.
# Usage: user_commands_test.sh PATH/TO/tools
set -uo pipefail
tools=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/tools" "$work/tree/examples" "$work/tree/build" "$work/bin"
cp "$tools/run-examples.sh" "$tools/test.sh" "$work/tree/tools/"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/tree/tools/install-deps.sh"
# cmake and ctest note their arguments; the build is already "made".
for tool in cmake ctest; do
  printf '#!/usr/bin/env bash\necho "$*" >>"%s/%s-calls"\n' "$work" "$tool" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
# vuhost: "version" prints a line; "run P ..." ends with the status the program's first line
# names, after noting the program and the folder it ran in.
cat >"$work/tree/build/vuhost" <<STANDIN
#!/usr/bin/env bash
[ "\$1" = version ] && { echo "module \$2"; exit 0; }
echo "\$(basename "\$2") in \$(basename "\$PWD")" >>"$work/runs"
exit "\$(head -n 1 "\$2")"
STANDIN
chmod +x "$work/tree/tools/install-deps.sh" "$work/tree/build/vuhost"
failed=0
check() {  # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
    failed=1
  fi
}

# Each case: the status each program's run ends with (NAME=STATUS ...), the script's status
# and the last line it writes (to stderr when it fails, to stdout when not).
cases=(
  "a=0 b=0 c=0|0|All 3 example programs ended with exit status 0."
  "a=0 b=1 c=0|1|FAILED: 1 of 3 example programs: b.vu"
  "a=2 b=0 c=1|1|FAILED: 2 of 3 example programs: a.vu c.vu"
  "a=1|1|FAILED: 1 of 1 example programs: a.vu"
)
for case in "${cases[@]}"; do
  IFS='|' read -r programs status last <<<"$case"
  rm -rf "$work/tree/examples"/*.vu "$work/tree/out" "$work/runs" "$work/cmake-calls"
  expected_runs=""
  for program in $programs; do
    printf '%s\n' "${program#*=}" >"$work/tree/examples/${program%%=*}.vu"
    expected_runs+="${program%%=*}.vu in ${program%%=*}"$'\n'
  done
  PATH="$work/bin:$PATH" "$work/tree/tools/run-examples.sh" >"$work/stdout" 2>"$work/stderr"
  code=$?
  check "status with $programs" "$status" "$code"
  if [ "$status" = 0 ]; then output="$work/stdout"; else output="$work/stderr"; fi
  check "last line with $programs" "$last" "$(tail -n 1 "$output")"
  check "programs run with $programs" "${expected_runs%$'\n'}" "$(cat "$work/runs")"
  check "configuration with $programs" "-S $work/tree -B $work/tree/build -G Ninja" "$(head -n 1 "$work/cmake-calls")"
done

# tools/test.sh: its own configuration, then the options it is given.
rm -f "$work/cmake-calls" "$work/ctest-calls"
PATH="$work/bin:$PATH" "$work/tree/tools/test.sh" build-ci -DVU_WERROR=ON -DVU_SANITIZE=ON >/dev/null 2>&1
check "test.sh status" 0 "$?"
check "test.sh configuration" "-S $work/tree -B $work/tree/build-ci -G Ninja -DVU_WERROR=ON -DVU_SANITIZE=ON" \
  "$(head -n 1 "$work/cmake-calls")"
PATH="$work/bin:$PATH" "$work/tree/tools/test.sh" >/dev/null 2>&1
check "test.sh configuration of build/" "-S $work/tree -B $work/tree/build -G Ninja" "$(tail -n 2 "$work/cmake-calls" | head -n 1)"
check "test.sh test run" "--test-dir $work/tree/build --output-on-failure -j$(nproc)" "$(tail -n 1 "$work/ctest-calls")"
exit "$failed"
