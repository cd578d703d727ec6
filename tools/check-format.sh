#!/usr/bin/env bash
# Checks that every C++ file git tracks (.cpp, .h, .cc, .hpp) is laid out as clang-format 14
# lays it out with the tree's .clang-format; it rewrites nothing. Another clang-format version
# lays some lines out otherwise, so it takes version 14 only (Debian's clang-format-14, which
# tools/install-deps.sh installs; CLANG_FORMAT=PROGRAM names another binary of version 14).
# Prints each file out of format with the first place that would change, then a count, and
# ends with 1 when there is any (2 when clang-format is missing or fails).
# Usage: tools/check-format.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
program=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$program" >/dev/null 2>&1; then
  echo "$0: $program not found: tools/install-deps.sh installs it" >&2
  exit 2
fi
version=$("$program" --version)
if [[ "$version" != *"version 14."* ]]; then
  echo "$0: $program is not clang-format 14 but: $version" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp')
if [ ${#files[@]} -eq 0 ]; then
  echo "$0: git lists no C++ file in $top" >&2
  exit 2
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# --dry-run --Werror turns each place that would change into an error "FILE:LINE:COL: error: code
# should be clang-formatted", followed by the line and (mostly) a caret under the place. Anything else it prints is a
# failure of its own (an unreadable file, a broken .clang-format), which the exit status alone
# cannot tell from a file out of format.
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$program" --dry-run --Werror --style=file >/dev/null 2>"$report" ||
  status=$?
findings=$(awk '
  source { source = 0; caret = 1; next }
  caret && /^[ \t]*\^[ \t]*$/ { caret = 0; next }
  { caret = 0 }
  /^.+:[0-9]+:[0-9]+: error: code should be clang-formatted/ {
    split($0, place, ":")
    if (!seen[place[1]]++) print "file " place[1] ":" place[2]
    source = 1
    next
  }
  { print "other " $0 }' "$report")
mapfile -t out_of_format < <(sed -n 's/^file //p' <<<"$findings")
if grep -q '^other ' <<<"$findings" || { [ "$status" -ne 0 ] && [ ${#out_of_format[@]} -eq 0 ]; }; then
  sed -n 's/^other //p' <<<"$findings" >&2
  echo "$0: $program failed (exit status $status)" >&2
  exit 2
fi
if [ ${#out_of_format[@]} -gt 0 ]; then
  echo "files out of format (each with the first line that would change):"
  printf '  %s\n' "${out_of_format[@]}"
  echo "FAILED: ${#out_of_format[@]} of ${#files[@]} C++ files out of format; $program -i FILE lays one out"
  exit 1
fi
echo "all ${#files[@]} C++ files in format ($program)"
