#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests.
#   scripts/test.sh             release build in build/
#   scripts/test.sh --sanitize  address + undefined-behaviour build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTE_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=Debug -DKORVANTE_SANITIZE=ON -DKORVANTE_BENCH=OFF -DKORVANTE_WERROR=ON)
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" "${options[@]}" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
