#!/usr/bin/env bash
# The back cover end to end on a virtual X display: clicking the IN jack in `korvante editor` opens
# the cover; switching HARMONY on, turning V1 to +12, stepping KEY to A and picking the MINOR scale
# reach the host as one gesture each with their value texts; the state file keeps them; and a render
# with that state carries the harmony voices at their intervals (a 220 Hz tone gains 440 Hz from
# V1 +12 and 329.6 Hz from V2 +7, both inside A minor).
#   back_cover_x11_test.sh KORVANTE_HOST KORVANTE_BUNDLE
set -uo pipefail
host=$1 bundle=$2
. "$(dirname "$0")/x11_session.sh"

# The cover's display shows amber dots (KEY and SCALE) that the front has nowhere in that place.
amber_in_display() {  # panel (166, 176, 160 x 85)
  import -window root -crop "$(px 160)x$(px 85)+$(px 166)+$(px 176)" -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 && $3 > 150 && $4 > 90 && $5 < 130 { lit++ } END { print lit + 0 }'
}
cover_open() { [ "$(amber_in_display)" -gt 100 ]; }
click_at() { xdotool mousemove --window "$window" --sync "$(px "$1")" "$(px "$2")" click 1; }

start_editor --module "$bundle" --print-edits --state "$work/back.state"
before=$(amber_in_display)
click_at 83 215  # the IN jack
wait_until 30 cover_open
check "a click on the IN jack opens the cover (display dots $before -> $(amber_in_display))" cover_open

click_at 256 404  # HARMONY
wait_for "end 10 Harmony"
for k in 1 2 3 4 5; do  # KEY up from E: F, F#, G, G#, A
  click_at 184 193
  wait_for "end 11 Key" "$k"
done
click_at 300 190  # the MINOR cell
wait_for "end 12 Scale"
# V1 from 4 by 90 units to the right: +9, ending at +12.
xdotool mousemove --window "$window" --sync "$(px 165.775)" "$(px 478.78)" mousedown 1
wait_for "begin 13 Voice 1"
for dx in 15 30 45 60 75 90; do
  xdotool mousemove --window "$window" --sync "$(px $((166 + dx)))" "$(px 478.78)"
  sleep 0.05
done
wait_for "perform 13 Voice 1 = 12"
xdotool mouseup 1
wait_for "end 13 Voice 1"
wait_for_prefix "perform 1001 Edit state" 8  # each gesture's undo point follows its end
screenshot=${BACK_SCREENSHOT:-$work/back.png}
import -window root -crop 460x690+0+0 "$screenshot"
stop_editor; rc=$?
check "the editor closes cleanly" test "$rc" = 0

edits_of() { grep -E "^(begin|perform|end) $1 " "$work/out" | tr '\n' '|'; }
check "HARMONY on is one gesture" test "$(edits_of 10)" = "begin 10 Harmony|perform 10 Harmony = On|end 10 Harmony|"
check "KEY steps F, F#, G, G#, A, one gesture each" \
  test "$(grep '^perform 11 ' "$work/out" | tr '\n' '|')" = \
  "perform 11 Key = F|perform 11 Key = F#|perform 11 Key = G|perform 11 Key = G#|perform 11 Key = A|"
check "the MINOR cell is one gesture" test "$(edits_of 12)" = "begin 12 Scale|perform 12 Scale = Minor|end 12 Scale|"
check "turning V1 is one gesture ending at +12" \
  grep -qE '^begin 13 Voice 1\|(perform 13 Voice 1 = [^|]*\|)+end 13 Voice 1\|$' <<<"$(edits_of 13)"
check "the turn ends at 12" test "$(grep '^perform 13 ' "$work/out" | tail -1)" = "perform 13 Voice 1 = 12"
check "each of the 8 gestures leaves one undo point" test "$(grep -c '^perform 1001 Edit state' "$work/out")" = 8

"$host" state --module "$bundle" --load "$work/back.state" >"$work/state.txt" 2>&1
for want in "Harmony.*On" "Key.*\bA\b" "Scale.*Minor" "Voice 1.*12"; do
  check "the saved state keeps $want" grep -qE "$want" "$work/state.txt"
done

# A 220 Hz sine, rendered with the saved state and with the defaults (harmony off).
python3 - "$work/a3.wav" <<'PY'
import math, struct, sys, wave
rate = 48000
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 220 * i / rate)))
                           for i in range(3 * rate)))
PY
"$host" render --module "$bundle" --state "$work/back.state" "$work/a3.wav" "$work/harmony.wav" >/dev/null 2>&1
"$host" render --module "$bundle" "$work/a3.wav" "$work/plain.wav" >/dev/null 2>&1
# The level at f (dB) over the last two seconds of a file, by a Goertzel filter per channel summed.
levels() {
  python3 - "$1" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1]) as w:
    rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
    raw = w.readframes(w.getnframes())
fmt = {2: "h", 4: "i"}[width]
data = struct.unpack("<%d%s" % (len(raw) // width, fmt), raw)
left = data[::channels][-2 * rate:]
def level(f):
    k = 2 * math.cos(2 * math.pi * f / rate); s1 = s2 = 0.0
    for x in left: s1, s2 = x + k * s1 - s2, s1
    p = s1 * s1 + s2 * s2 - k * s1 * s2
    return 10 * math.log10(p + 1e-9)
print(" ".join("%.1f" % level(f) for f in (220, 440, 329.63, 261.63)))
PY
}
read -r h220 h440 h330 h262 <<<"$(levels "$work/harmony.wav")"
read -r p220 p440 p330 p262 <<<"$(levels "$work/plain.wav")"
echo "levels with harmony: 220 Hz $h220, 440 Hz $h440, 329.6 Hz $h330, 261.6 Hz $h262 dB"
echo "levels without:      220 Hz $p220, 440 Hz $p440, 329.6 Hz $p330, 261.6 Hz $p262 dB"
gain() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
check "V1 +12 sounds an octave up: 440 Hz $(gain "$h440" "$p440") dB louder" above "$(gain "$h440" "$p440")" 30
check "V2 +7 sounds a fifth up: 329.6 Hz $(gain "$h330" "$p330") dB louder" above "$(gain "$h330" "$p330")" 30
check "no voice at a wrong interval: 261.6 Hz well below the voices" above "$(gain "$h440" "$h262")" 20

[ "$failures" -eq 0 ] || { echo "editor output:"; cat "$work/out"; }
exit $((failures > 0))
