#!/usr/bin/env bash
# `cmake --install` into a fresh home puts the bundle where hosts look for it: Ardour's VST 3 scanner
# indexes it from ~/.vst3, the installed korvante finds it there by itself, and the installed module
# is stripped, with its symbols kept apart.
#   install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() {
  echo "install: $*" >&2
  exit 1
}

HOME="$home" cmake --install "$build" --prefix "$home" > "$home/install.log" || { cat "$home/install.log"; exit 1; }
bundle="$home/.vst3/KORVANTE.vst3"
[ -f "$bundle/Contents/x86_64-linux/KORVANTE.so" ] || fail "no module in $bundle"
[ -f "$bundle/Contents/Resources/moduleinfo.json" ] || fail "no moduleinfo.json in the bundle"
[ -d "$bundle/Contents/Resources/licences" ] || fail "no licences in the bundle"
[ -x "$home/bin/korvante" ] || fail "no korvante in $home/bin"
if readelf -S "$bundle/Contents/x86_64-linux/KORVANTE.so" | grep -q '\.debug_info'; then
  fail "the installed module is not stripped"
fi

info=$(cd "$home" && HOME="$home" PATH="$home/bin:$PATH" korvante info)
grep -qF "module: $bundle" <<< "$info" || fail "the installed korvante did not find the bundle in ~/.vst3: $info"
grep -qF 'class "KORVANTE" (Audio Module Class)' <<< "$info" || fail "korvante info lacks the processor class"

bash "$source/tests/host/ardour_scan.sh" "$bundle"
echo "install: bundle in $bundle, korvante in $home/bin; both found by the standard path"
