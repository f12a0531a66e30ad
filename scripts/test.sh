#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests.
#   scripts/test.sh             release build in build/
#   scripts/test.sh --sanitize  address + undefined-behaviour build in build-sanitize/
#   scripts/test.sh --tsan      thread-sanitizer build in build-tsan/ (optimised: it runs the
#                               whole suite, DSP tests included); any report fails the test
# Arguments after the mode go to ctest: `scripts/test.sh --tsan -L threads` runs only the tests
# that cross threads (the label "threads"). KORVANTE_BUILD_TARGETS, when set, builds only those
# targets (what the selected tests need) instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTE_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=Debug -DKORVANTE_SANITIZE=ON -DKORVANTE_BENCH=OFF -DKORVANTE_WERROR=ON)
  shift
elif [ "${1:-}" = "--tsan" ]; then
  dir=build-tsan
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTE_TSAN=ON -DKORVANTE_BENCH=OFF -DKORVANTE_WERROR=ON)
  shift
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" "${options[@]}" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
targets=()
for t in ${KORVANTE_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
