#!/usr/bin/env bash
# An independent host indexes the module: Ardour's VST 3 scanner must find KORVANTE by Ostrel,
# category Fx|Pitch Shift, with two inputs and two outputs.
set -euo pipefail
bundle="$1"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ ! -x "$scanner" ]; then
  echo "ardour-vst3-scanner is not installed (scripts/bootstrap.sh installs it)" >&2
  exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f -v "$bundle" 2>&1)
line=$(grep -o '<VST3Info [^>]*>' <<<"$out" || true)
echo "$line"
for want in 'name="KORVANTE"' 'vendor="Ostrel"' 'category="Fx|Pitch Shift"' 'version="1.6.0"' \
            'n_inputs="2"' 'n_outputs="2"'; do
  if ! grep -qF "$want" <<<"$line"; then
    echo "scanner output lacks $want:" >&2
    echo "$out" >&2
    exit 1
  fi
done
