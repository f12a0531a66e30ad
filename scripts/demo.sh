#!/usr/bin/env bash
# Builds the module and the korvante host, then runs the main job: a synthesised riff rendered
# through the built module with a few pedal settings (WAV files in build/demo, or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.configure.log 2>&1 || { cat build.configure.log; exit 1; }
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target korvante KORVANTE
./build/korvante demo "${1:-build/demo}"
