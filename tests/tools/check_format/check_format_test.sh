#!/usr/bin/env bash
# tools/check-format.sh run in a git tree of its own with the project's .clang-format: it passes
# a tree whose tracked C++ files are all in format (a string literal longer than a line kept
# whole), lists each file out of format with the first line that would change and ends with 1,
# leaves untracked files alone, and ends with 2, checking nothing, when clang-format 14 is
# missing or cannot read the style.
# Usage: check_format_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/tools" "$tree/src"
cp "$source_dir/tools/check-format.sh" "$tree/tools/"
cp "$source_dir/.clang-format" "$tree/"
git -C "$tree" init -q
# A message longer than a line stays whole: the style never breaks a string literal.
printf 'const char kMessage[] =\n    "WARNING: a message longer than a line stays whole on a line of its own, so that a search for its text finds it.";\nint main() { return kMessage[0] == 0; }\n' \
  >"$tree/src/main.cpp"
printf '#pragma once\n\nint twice(int x);\n' >"$tree/src/twice.h"
printf 'int  three(){return 3;}\n' >"$tree/src/untracked.cpp"
git -C "$tree" add tools src/main.cpp src/twice.h .clang-format
failed=0
check() {  # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
    failed=1
  fi
}
run() {  # runs the check; its status, then what it wrote, in $work/status and $work/out
  "$tree/tools/check-format.sh" >"$work/out" 2>&1
  echo $? >"$work/status"
}

run
check "status of a tree in format" 0 "$(cat "$work/status")"
check "output of a tree in format" "all 2 C++ files in format (clang-format-14)" "$(cat "$work/out")"

# The fourth line of twice.h is too long; main.cpp is out of format from its first line.
printf 'int main()\n{\n  return 0;\n}\n' >"$tree/src/main.cpp"
printf '#pragma once\n\nint twice(int x);\nint sum(int first_number, int second_number, int third_number, int fourth_number, int fifth_number, int sixth);\n' \
  >"$tree/src/twice.h"
run
check "status with two files out of format" 1 "$(cat "$work/status")"
check "output with two files out of format" "files out of format (each with the first line that would change):
  src/main.cpp:1
  src/twice.h:4
FAILED: 2 of 2 C++ files out of format; clang-format-14 -i FILE lays one out" "$(cat "$work/out")"

printf 'BasedOnStyle: Google\nColumnLimit: many\n' >"$tree/.clang-format"
run
check "status with a style clang-format cannot read" 2 "$(cat "$work/status")"
check "last line with a style clang-format cannot read" \
  "$tree/tools/check-format.sh: clang-format-14 failed (exit status 123)" "$(tail -n 1 "$work/out")"

CLANG_FORMAT=no-such-clang-format run
check "status without clang-format" 2 "$(cat "$work/status")"
check "output without clang-format" \
  "$tree/tools/check-format.sh: no-such-clang-format not found: tools/install-deps.sh installs it" "$(cat "$work/out")"
exit "$failed"
