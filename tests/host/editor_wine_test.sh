#!/usr/bin/env bash
# The Windows editor end to end under Wine, on the X display given in DISPLAY (scripts/test-windows.sh
# starts a virtual one): `korvante.exe editor` opens the module's editor; a drag on PITCH and a click
# on the footswitch delivered by xdotool come back as the same host gestures the Linux build prints
# for the same input; the probe module's pop-up menu opens and its choices come back; the Wine
# window's client area shows the Linux window's pixels, at content scale 1 and 2; a move to a monitor
# of another DPI gives the panel the new scale; files dropped by an X drag source reach the probe
# through Wine's drag and drop as their Windows paths, while dropped text changes nothing; and 50
# openings and closings leave no window, timer or GDI object behind.
#   editor_wine_test.sh WINDOWS_BUILD [LINUX_BUILD]
# Screenshots and outputs stay in WINDOWS_BUILD/wine-editor/. Exit 77 (skipped) without the tools.
set -uo pipefail
dir=$(cd "$1" && pwd)
linux_dir=${2:-}
[ -n "$linux_dir" ] && linux_dir=$(cd "$linux_dir" 2>/dev/null && pwd || true)
wine=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
for tool in xdotool xwininfo import compare g++; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "skipped: no DISPLAY"; exit 77; }

work="$dir/wine-editor"
rm -rf "$work"
mkdir -p "$work"
export JSFX_PREFERENCES_DIR=$work/prefs JSFX_GMEM_DIR=$work/gmem OSTREL_PRESETS_DIR=$work/presets
editor=""
holder=""
trap '[ -n "$editor" ] && kill "$editor" 2>/dev/null; [ -n "$holder" ] && kill "$holder" 2>/dev/null; wait 2>/dev/null' EXIT

failures=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# start_editor windows|linux OUTPUT ARGS...: starts the editor in the background, waits for its window
# ($window) and for its first frame; $origin is the client area's screen position.
# This display resets itself whenever its last client leaves (without that reset Wine's key and pixel
# checks failed here), and a client that connects during a reset is turned away. Every poll below is a
# client that comes and leaves, so while an editor starts the display is held by a client of ours
# (hold_display) and let go once the editor's window is there. An editor turned away all the same
# ("cannot open a window") is started once more.
hold_display() {
  for _ in $(seq 50); do
    xprop -root -spy >"$work/hold" 2>/dev/null &
    holder=$!
    for _ in $(seq 20); do
      [ -s "$work/hold" ] && return 0  # connected: it has printed the root's properties
      kill -0 "$holder" 2>/dev/null || break
      sleep 0.05
    done
    kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; holder=""
  done
}
release_display() {
  [ -n "$holder" ] || return 0
  kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; holder=""
}
start_editor() {
  local platform=$1 out=$2 attempt
  shift 2
  hold_display
  for attempt in 1 2; do
    if [ "$platform" = windows ]; then
      (cd "$dir" && exec "$wine" korvante.exe editor "$@") >"$out" 2>"$work/err" &
    else
      (cd "$linux_dir" && exec ./korvante editor "$@") >"$out" 2>"$work/err" &
    fi
    editor=$!
    window=""
    for _ in $(seq 300); do
      window=$(xdotool search --onlyvisible --name '^KORVANTE$' 2>/dev/null | head -1)
      [ -n "$window" ] && break
      kill -0 "$editor" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$window" ] && break
    wait "$editor" 2>/dev/null
    [ "$attempt" = 1 ] && grep -q "cannot open a window" "$work/err" || break
    echo "  (the display turned the $platform editor away; starting it again)"
  done
  release_display
  [ -n "$window" ] || { echo "no editor window ($platform)"; cat "$work/err"; return 1; }
  origin=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x "," y}')
  # The first frame: the window's centre is no longer the black of an empty window.
  local w h
  read -r w h <<<"$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')"
  for _ in $(seq 300); do
    [ "$(pixel_at $((w / 2)) $((h / 2)))" != "#000000" ] && break
    sleep 0.1
  done
}
stop_editor() {
  kill -INT "$editor"
  wait "$editor"
  local rc=$?
  editor=""
  return $rc
}
# (Without a window xwininfo would wait for one to be clicked.)
size_of() {
  [ -n "$window" ] || { echo "no window"; return; }
  xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'
}
# A pixel of the client area as #RRGGBB.
pixel_at() {
  import -window root -crop "1x1+$((${origin%,*} + $1))+$((${origin#*,} + $2))" -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -1
}
shot() { import -window root -crop "$1+${origin%,*}+${origin#*,}" -depth 8 "$2"; }
# A shot of a still panel: taken again until two in a row, 0.1 s apart, are alike (at most 30 s).
still_shot() {  # still_shot WxH FILE
  local last="" now
  for _ in $(seq 300); do
    shot "$1" "$2"
    now=$(md5sum <"$2")
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.1
  done
  echo "  (the panel never stood still)"
  return 1
}
# Wine shows each open menu as a top-level window of its own: the count of visible top-level
# windows, and a wait (at most 30 s) for it to reach COUNT.
top_windows() { xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | wc -l; }
wait_windows() {  # wait_windows COUNT
  for _ in $(seq 300); do [ "$(top_windows)" = "$1" ] && return 0; sleep 0.1; done
  echo "  (waited in vain for $1 visible windows; $(top_windows) open)"
  return 1
}
# An output file's lines without the carriage returns of Windows text output.
lines_of() { tr -d '\r' <"$1"; }
# Waits up to 30 s for a line in the output.
wait_for() {
  for _ in $(seq 300); do lines_of "$2" | grep -qxF "$1" && return 0; sleep 0.1; done
  echo "  (waited in vain for '$1')"
  return 1
}
# Every move reaches the window as motion, one pixel beside the spot first: Wine (with no window
# manager) holds back a press into a new window until the pointer has moved in it.
move_to() {
  local x=$((${origin%,*} + $1)) y=$((${origin#*,} + $2))
  xdotool mousemove --sync "$((x + 1))" "$y" mousemove --sync "$x" "$y"
}
click_at() { move_to "$1" "$2"; xdotool click "$3"; }

# The panel played (the Linux end-to-end test's input): PITCH at (228, 279) dragged 45 pixels right
# in five steps, each waiting for a frame that saw it, then the footswitch (229, 555) clicked.
play_panel() {  # play_panel windows|linux OUTPUT
  local out=$2
  start_editor "$1" "$out" --module "$3" --print-edits || return 1
  move_to 228 279
  xdotool mousedown 1
  wait_for "begin 1 Pitch" "$out"
  for x in 237 246 255 264 273; do
    local lines
    lines=$(wc -l <"$out")  # counts line ends, with or without carriage returns
    move_to "$x" 279
    # A frame saw the move when a perform line follows (the first steps may round to the same value).
    for _ in $(seq 20); do [ "$(wc -l <"$out")" -gt "$lines" ] && break; sleep 0.05; done
  done
  wait_for "perform 1 Pitch = 4.00" "$out"
  xdotool mouseup 1
  wait_for "end 1 Pitch" "$out"
  click_at 229 555 1
  wait_for "end 6 On" "$out"
  wait_for "perform 1001 Edit state = 2" "$out" || true
  stop_editor
}
# The gestures without the drag's intermediate values, which depend on how frames fell.
gestures() { lines_of "$1" | awk '/^perform 1 Pitch/ {last = $0; next} {if (last != "") print last; last = ""; print}'; }

bundle="$dir/KORVANTE.vst3"
probe="$dir/tests/korvante_editor_probe.vst3"

start_editor windows "$work/open.txt" --module "$bundle"
check "korvante.exe editor opens the module's editor at its base size" test "$(size_of)" = "460x690"
shot 460x690 "$work/panel-windows.png"
stop_editor; rc=$?
check "the Windows editor closes cleanly" test "$rc" = 0

play_panel windows "$work/edits-windows.txt" KORVANTE.vst3
check "the drag on PITCH is one gesture ending at 4 semitones" \
  test "$(lines_of "$work/edits-windows.txt" | grep -E '^(begin|end) 1 |^perform 1 ' | tail -2 | head -1)" = "perform 1 Pitch = 4.00"
check "the footswitch is one gesture turning the effect off" \
  test "$(lines_of "$work/edits-windows.txt" | grep -E '^(begin|perform|end) 6 ' | tr '\n' '|')" = "begin 6 On|perform 6 On = Off|end 6 On|"

if [ -n "$linux_dir" ] && [ -x "$linux_dir/korvante" ]; then
  play_panel linux "$work/edits-linux.txt" "$linux_dir/KORVANTE.vst3"
  gestures "$work/edits-windows.txt" >"$work/gestures-windows.txt"
  gestures "$work/edits-linux.txt" >"$work/gestures-linux.txt"
  check "the Windows build prints the Linux build's edit lines for the same input" \
    diff -u "$work/gestures-linux.txt" "$work/gestures-windows.txt"

  # The same pixels in both windows, at content scale 1 and 2.
  for scale in 1 2; do
    size=$((460 * scale))x$((690 * scale))
    for platform in windows linux; do
      module=$bundle
      [ "$platform" = linux ] && module=$linux_dir/KORVANTE.vst3
      start_editor "$platform" "$work/scale.txt" --module "$module" --scale "$scale"
      check "the $platform editor opens at $size at scale $scale" test "$(size_of)" = "$size"
      still_shot "$size" "$work/panel-$platform-${scale}x.png"
      stop_editor
    done
    differing=$(compare -metric AE "$work/panel-windows-${scale}x.png" "$work/panel-linux-${scale}x.png" null: 2>&1)
    check "at scale $scale the Wine window shows the Linux window's pixels ($differing differ)" test "$differing" = 0
  done
else
  echo "(no Linux build: the comparisons with it are skipped)"
fi

# The probe's pop-up menu A | Sub (B, C) | D | separator | Checked | Disabled, opened at (50, 50)
# with the right button: rows of 22 pixels below a 5-pixel top edge, Sub's panel to the right.
start_editor windows "$work/probe.txt" --module "$probe" --print-edits
click_at 200 150 1
check "a click reaches the probe as an edit" wait_for "perform 1 Position = 50.00" "$work/probe.txt"
move_to 100 100
xdotool mousedown 1
for _ in $(seq 50); do [ "$(pixel_at 100 100)" = "#E02020" ] && break; sleep 0.1; done
check "a held button is drawn red under the pointer" test "$(pixel_at 100 100)" = "#E02020"
xdotool mouseup 1
xdotool type --delay 100 "a"
check "a key reaches the program's key queue" wait_for "perform 2 Key = 97" "$work/probe.txt"
windows_before=$(top_windows)
click_at 50 50 3
wait_windows $((windows_before + 1))
move_to 120 88
wait_windows $((windows_before + 2))  # Sub's panel
import -window root -crop "640x520+${origin%,*}+${origin#*,}" "$work/menu-windows.png"
click_at 259 110 1
check "a submenu's item chosen with the pointer comes back" wait_for "perform 5 Menu = 3" "$work/probe.txt"
wait_windows "$windows_before"
click_at 50 50 3
wait_windows $((windows_before + 1))
xdotool key Up Return
check "an item chosen with the keys comes back" wait_for "perform 5 Menu = 5" "$work/probe.txt"
wait_windows "$windows_before"
click_at 50 50 3
wait_windows $((windows_before + 1))
click_at 390 290 1
check "a click outside the menu chooses nothing" wait_for "perform 5 Menu = 0" "$work/probe.txt"
stop_editor; rc=$?
check "the probe's editor closes cleanly" test "$rc" = 0

# Moved to a monitor of 144 DPI (Windows tells the window with WM_DPICHANGED; Wine's one screen never
# changes, so a helper posts it): the host hands the new scale to the plug-in, whose view takes its
# size at 1.5, and the window shows the panel at that size; back at 96 DPI, the base size again.
post_dpi() { (cd "$dir" && "$wine" tests/wine_post_dpi_change.exe KORVANTE "$1"); }
wait_size() { for _ in $(seq 150); do [ "$(size_of)" = "$1" ] && return 0; sleep 0.1; done; return 1; }
start_editor windows "$work/dpi.txt" --module "$bundle"
post_dpi 144
wait_size 690x1035
check "at 144 DPI the editor's window takes the panel at scale 1.5 ($(size_of))" test "$(size_of)" = 690x1035
for _ in $(seq 100); do [ "$(pixel_at 680 1025)" != "#000000" ] && break; sleep 0.1; done
check "the panel fills the larger window" test "$(pixel_at 680 1025)" != "#000000"
shot 690x1035 "$work/panel-windows-144dpi.png"
post_dpi 96
wait_size 460x690
check "back at 96 DPI the editor takes its base size again ($(size_of))" test "$(size_of)" = 460x690
stop_editor

# Files dropped on the editor by an X drag source (XDND): Wine hands them to the window's drop target
# as Windows paths (Z: is the root), spaces and non-ASCII letters intact, and the probe reads them
# with gfx_getdropfile (their number added to slider 6, their paths logged); each drop is one undo
# point. Dropped text and links reach nothing.
xdnd_source=$work/xdnd_source
g++ -O1 -o "$xdnd_source" "$(dirname "$0")/xdnd_source.cpp" -lX11
drop_log=$work/drops.txt
mkdir -p "$work/take folder"
one="$work/take folder/riff one.wav" two="$work/гитара 2 (ДИ).wav"
touch "$one" "$two"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
uri_of() { python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$1"; }
drag() {
  "$xdnd_source" $((${origin%,*} + 200)) $((${origin#*,} + 150)) "$@" >"$work/drag.txt" 2>&1
  tr '\n' ' ' <"$work/drag.txt"
}
drops_and_undo_points() {
  lines_of "$work/drops-out.txt" | grep -E '^perform (6|1001) ' |
    sed -E 's/^perform 6 Drops = /drop /; s/^perform 1001 .*/undo/' | tr '\n' ' '
}
export EDITOR_PROBE_DROP_LOG=$drop_log
start_editor windows "$work/drops-out.txt" --module "$probe" --print-edits
unset EDITOR_PROBE_DROP_LOG
move_to 200 150
# Text first, while Wine holds no earlier drag's data (it keeps the last data it could read when a
# drag offers none it reads, so a drop forced after a refusal could bring back earlier files).
answer=$(drag text/plain "some text")
check "text is refused before the drop (source saw: $answer)" test "$answer" = "status accepted=0 left "
answer=$(drag text/plain "$one" --drop-anyway)
check "text dropped anyway is refused (source saw: $answer)" test "$answer" = "status accepted=0 finished accepted=0 "
# A URI list may name files until it is read on the drop.
answer=$(drag text/uri-list "https://example.com/take.wav"$'\r\n' --drop-anyway)
check "a URI list without local files is refused on the drop (source saw: $answer)" \
  test "$answer" = "status accepted=1 finished accepted=0 "
answer=$(drag text/uri-list "$(uri_of "$one")"$'\r\n')
wait_for "perform 6 Drops = 1" "$work/drops-out.txt"
check "a file drop is accepted (source saw: $answer)" test "$answer" = "status accepted=1 finished accepted=1 "
check "gfx_getdropfile gives the dropped file's Windows path" test "$(lines_of "$drop_log")" = "$(windows_path "$one")"
answer=$(drag text/uri-list "$(uri_of "$one")"$'\r\n'"$(uri_of "$two")"$'\r\n')
wait_for "perform 6 Drops = 3" "$work/drops-out.txt"
check "a drop of two files is accepted (source saw: $answer)" test "$answer" = "status accepted=1 finished accepted=1 "
check "gfx_getdropfile gives both paths in order" \
  test "$(lines_of "$drop_log" | tail -n 2)" = "$(windows_path "$one")"$'\n'"$(windows_path "$two")"
answer=$(drag text/plain "$two" --drop-anyway)
check "text dropped after files is refused too (source saw: $answer)" \
  test "$answer" = "status accepted=0 finished accepted=0 "
# A last file drop: what the text drops did (nothing) would show before it.
drag text/uri-list "$(uri_of "$two")" >/dev/null
wait_for "perform 6 Drops = 4" "$work/drops-out.txt"
check "each file drop leaves one undo point and the text none ($(drops_and_undo_points))" \
  test "$(drops_and_undo_points)" = "undo drop 1 undo drop 3 undo drop 4 "
check "the drop log holds the four paths only" test "$(wc -l <"$drop_log")" = 4
stop_editor

# Fifty openings and closings in one process: no window of the UI thread, no timer and no GDI object
# left. The GDI objects are counted in the process's handle table (Wine's GetGuiResources answers 0);
# the first opening may create some the system keeps for the process, so one opening and closing in a
# process of its own tells how many, and fifty must leave no more than one did.
gdi_change() {  # gdi_change CYCLES: the change in GDI objects over that many openings and closings
  start_editor windows "$work/cycles.txt" --module "$probe" --cycles "$1"
  for _ in $(seq 600); do grep -q "^cycles" "$work/cycles.txt" && break; sleep 0.1; done
  line=$(lines_of "$work/cycles.txt" | grep "^cycles")
  echo "  $line" >&2
  stop_editor
  local counts
  counts=$(sed -nE 's/.*gdi objects ([0-9]+) -> ([0-9]+).*/\1 \2/p' <<<"$line")
  [ -n "$counts" ] && echo $((${counts#* } - ${counts% *}))
}
gdi_once=$(gdi_change 1)
start_editor windows "$work/cycles.txt" --module "$probe" --cycles 50
for _ in $(seq 600); do grep -q "^cycles" "$work/cycles.txt" && break; sleep 0.1; done
line=$(lines_of "$work/cycles.txt" | grep "^cycles")
echo "  $line"
check "no run-loop registration is left" grep -q "^cycles 50, run loop handlers left 0," <<<"$line"
check "no window is left" grep -qE ", windows ([0-9]+) -> \\1," <<<"$line"
# The controller's 30 ms timer ticks throughout; a frame timer left behind would add about 12 ticks
# in the 200 ms counted.
read -r ticks_before ticks_after <<<"$(sed -E 's/.*timer ticks ([0-9]+) -> ([0-9]+).*/\1 \2/' <<<"$line")"
check "no timer is left ticking (ticks $ticks_before -> $ticks_after in 200 ms)" test "$ticks_after" -le $((ticks_before + 3))
read -r gdi_before gdi_after <<<"$(sed -nE 's/.*gdi objects ([0-9]+) -> ([0-9]+).*/\1 \2/p' <<<"$line")"
check "no GDI object is left (${gdi_before:-?} -> ${gdi_after:-?}; one opening alone: ${gdi_once:-?})" \
  test -n "$gdi_once" -a -n "${gdi_before:-}" -a "$((${gdi_after:-0} - ${gdi_before:-0}))" -le "${gdi_once:-0}"
stop_editor

[ "$failures" = 0 ]
