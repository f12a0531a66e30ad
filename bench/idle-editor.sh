#!/usr/bin/env bash
# The open editor's cost while nothing happens: starts `korvante editor` with the built module on a
# virtual X display, lets it settle, and reports the process's CPU time over a quiet stretch as a
# share of one core. Run after a build; not part of the tests (timing depends on the machine).
#
#   bash bench/idle-editor.sh [build-dir] [seconds]
set -euo pipefail
build=${1:-build}
seconds=${2:-30}
command -v Xvfb >/dev/null || { echo "idle-editor: Xvfb is not installed (scripts/bootstrap.sh)" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
editor=
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

DISPLAY=$display "$build/korvante" editor --module "$build/KORVANTE.vst3" >/dev/null 2>&1 &
editor=$!
sleep 5  # opening, loading the skin, the first full-rate frames

cpu() { awk '{print $14 + $15}' "/proc/$editor/stat"; }
hz=$(getconf CLK_TCK)
before=$(cpu)
sleep "$seconds"
after=$(cpu)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle editor: %.2f s of CPU in %d s = %.2f %% of one core\n", t / hz, s, 100 * t / hz / s }'
