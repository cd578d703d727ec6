#!/usr/bin/env bash
# Builds everything and runs every test. Warnings are not errors, as a newer compiler may warn
# where ours does not; CI (.ci/run) passes -DVU_WERROR=ON.
# Usage: tools/test.sh [BUILD_DIR] [extra cmake options], e.g. tools/test.sh build-asan -DVU_SANITIZE=ON
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
"$top/tools/install-deps.sh"
# build/ is configured as tools/run-examples.sh configures it: what the examples built stays built.
cmake -S "$top" -B "$top/$build" -G Ninja "$@"
cmake --build "$top/$build" -j"$(nproc)"
ctest --test-dir "$top/$build" --output-on-failure -j"$(nproc)"
