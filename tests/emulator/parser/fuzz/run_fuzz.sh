#!/usr/bin/env bash
# run_fuzz.sh DIR SECONDS: configures a clang build with VU_FUZZ in DIR and fuzzes the
# statement parser for SECONDS, starting from the seed corpus beside this script.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build_dir=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../../.." && pwd)
CXX=clang++ CC=clang cmake -S "$source_dir" -B "$build_dir" -G Ninja -DVU_FUZZ=ON -DVU_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target parser_fuzz
work_corpus="$build_dir/parser_fuzz_corpus"
mkdir -p "$work_corpus"
cp -n "$here"/corpus/* "$work_corpus"/ 2>/dev/null || true
fuzzer=$(find "$build_dir" -name parser_fuzz -type f -perm -u+x | head -n 1)
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 "$work_corpus"
