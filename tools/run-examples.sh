#!/usr/bin/env bash
# Sets up, builds and runs the bundled example programs. Everything a program writes goes to
# out/PROGRAM/: its templates and render records, and the files it names itself (such as a
# template file), as each program runs from that folder. Every program runs; the script ends
# with status 1, naming the programs that failed, when vuhost ended any of them with a status
# other than 0.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
# The configuration of tools/test.sh, so that the tests later build only what is missing.
# Warnings are not errors here: a newer compiler may warn where ours does not.
cmake -S "$top" -B "$top/build" -G Ninja
cmake --build "$top/build" -j"$(nproc)" --target vuhost
"$top/build/vuhost" version orvvucha
"$top/build/vuhost" version orvvumat
mkdir -p "$top/out"

ran=0
failed=()
for program in "$top"/examples/*.vu; do
  name=$(basename "$program" .vu)
  echo "== $name.vu (everything it writes in out/$name/)"
  mkdir -p "$top/out/$name"
  ran=$((ran + 1))
  status=0
  (cd "$top/out/$name" && "$top/build/vuhost" run "$program" --lib "$top/examples" --out "$top/out/$name") ||
    status=$?
  if [ "$status" != 0 ]; then
    echo "(vuhost exit status $status: $name.vu failed)"
    failed+=("$name.vu")
  fi
done

if [ "${#failed[@]}" != 0 ]; then
  echo "FAILED: ${#failed[@]} of $ran example programs: ${failed[*]}" >&2
  exit 1
fi
echo "All $ran example programs ended with exit status 0."
