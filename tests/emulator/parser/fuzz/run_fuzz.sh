#!/usr/bin/env bash
# run_fuzz.sh DIR SECONDS: configures a clang build with VU_FUZZ in DIR (a new one, or a clang
# build already there), builds the whole tree there (warnings are errors), and runs every fuzz
# target it builds, SECONDS in all: the statement parser with each grammar (the test grammar and
# each module's), each starting from its seed corpus beside this script and using the dictionary
# made from its grammar source; then the grammar compiler on grammar sources, starting from the
# test grammar. A missing target or seed stops the script.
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
each=$(( seconds / (${#grammars[@]} + 1) ))
[ "$each" -ge 1 ] || each=1
fuzz_target() {
  local fuzzer
  fuzzer=$(find "$build_dir" -name "$1" -type f -perm -u+x | head -n 1)
  if [ -z "$fuzzer" ]; then
    echo "$0: no $1 in $build_dir: is it a clang build?" >&2
    exit 1
  fi
  echo "$fuzzer"
}
for grammar in "${grammars[@]}"; do
  fuzzer=$(fuzz_target "parser_fuzz_$grammar")
  work_corpus="$build_dir/parser_fuzz_corpus/$grammar"
  mkdir -p "$work_corpus"
  # The seeds over the corpus a former run grew: the fuzzer's own finds have other names.
  cp "$here/corpus/$grammar"/* "$work_corpus"/
  echo "== fuzzing the statement parser with the $grammar grammar for $each s"
  "$fuzzer" -max_total_time="$each" -max_len=4096 -timeout=10 -print_final_stats=1 -dict="$fuzzer.dict" \
    "$work_corpus"
done
fuzzer=$(fuzz_target grammar_source_fuzz)
work_corpus="$build_dir/grammar_source_fuzz_corpus"
mkdir -p "$work_corpus"
# The modules' grammars are larger than the fuzzer reads (4096 bytes); the test grammar holds
# one of each option form.
cp "$source_dir/tests/emulator/parser/testplot.grammar" "$work_corpus"/
echo "== fuzzing the grammar compiler on grammar sources for $each s"
"$fuzzer" -max_total_time="$each" -max_len=4096 -timeout=10 -print_final_stats=1 "$work_corpus"
