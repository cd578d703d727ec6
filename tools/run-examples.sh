#!/usr/bin/env bash
# Sets up, builds and runs the bundled example programs. Everything a program writes goes to
# out/PROGRAM/: its templates and render records, and the files it names itself (such as a
# template file), as each program runs from that folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
# The configuration of tools/test.sh, so that the tests later build only what is missing.
cmake -S "$top" -B "$top/build" -G Ninja -DVU_WERROR=ON
cmake --build "$top/build" -j"$(nproc)" --target vuhost
"$top/build/vuhost" version orvvucha
"$top/build/vuhost" version orvvumat
mkdir -p "$top/out"

for program in "$top"/examples/*.vu; do
  name=$(basename "$program" .vu)
  echo "== $name.vu (everything it writes in out/$name/)"
  mkdir -p "$top/out/$name"
  (cd "$top/out/$name" && "$top/build/vuhost" run "$program" --lib "$top/examples" --out "$top/out/$name") ||
    echo "(vuhost exit status $?: a step did not end with return code 0)"
done

