#!/usr/bin/env bash
# run_fuzz.sh DIR SECONDS: configures a clang build with VU_FUZZ in DIR (a new one, or a clang
# build already there), builds the whole tree there (warnings are errors), and fuzzes the
# statement parser with each grammar (the test grammar and each module's), SECONDS in all,
# each starting from its seed corpus beside this script and using the dictionary made from
# its grammar source.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build_dir=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../../.." && pwd)
CXX=clang++ CC=clang cmake -S "$source_dir" -B "$build_dir" -G Ninja -DVU_FUZZ=ON -DVU_WERROR=ON >/dev/null
cmake --build "$build_dir"
grammars=(testplot chart matrix)
each=$(( seconds / ${#grammars[@]} ))
[ "$each" -ge 1 ] || each=1
for grammar in "${grammars[@]}"; do
  fuzzer=$(find "$build_dir" -name "parser_fuzz_$grammar" -type f -perm -u+x | head -n 1)
  if [ -z "$fuzzer" ]; then
    echo "$0: no parser_fuzz_$grammar in $build_dir: is it a clang build?" >&2
    exit 1
  fi
  work_corpus="$build_dir/parser_fuzz_corpus/$grammar"
  mkdir -p "$work_corpus"
  cp -n "$here/corpus/$grammar"/* "$work_corpus"/ 2>/dev/null || true
  echo "== fuzzing the statement parser with the $grammar grammar for $each s"
  "$fuzzer" -max_total_time="$each" -max_len=4096 -timeout=10 -print_final_stats=1 -dict="$fuzzer.dict" \
    "$work_corpus"
done
