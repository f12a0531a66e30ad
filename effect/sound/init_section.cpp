// The sound's init section: scale table, sizes, transform set-up and the two channel instances.
#include <cmath>
#include <numbers>

#include "effect/program/korvante_program.h"
#include "effect/program/memory_map.h"
#include "effect/program/sliders.h"
#include "runtime/builtins.h"

namespace map = korvante::map;

void KORVANTE_Program::sound_init() {
    // The language's switches. The runner adds no anti-denormal offset to the input: the store rule
    // already keeps denormals out, and the footswitch's bypass then hands the input back bit for bit.
    b.ext_noinit = 1;
    b.ext_nodenorm = 1;
    dry_n = map::kDelayLine;

    // Scale table.
    fill_scale_table();

    // Sizes, constants, crossover.
    set_sizes();
    two_pi = 2.0 * std::numbers::pi;
    xfc = 3100.0;
    design_crossover();

    // Crossover states and the transform buffer start cleared.
    buf.fb.clear(sz.n);
    jsfx::builtin::memset(*this, xos, 0.0, map::kCrossoverStates);

    // Transform calibration, windows and centroid.
    calibrate_transforms();
    compute_windows();

    // Tuner constants; no engine runs yet and the shifted signals fade in.
    set_tuner_constants();
    fade = 0;
    eng_now = -1;

    // Channel instances.
    channel_bind(left, 0);
    channel_bind(right, map::kChannelOffset);

    // Ramps and transport.
    on_g = 1;
    sw_g = 1;
    sw_want = -1;
    ps_stop_t = 0;

    // The latency of the engine that slider 5 selects, so that the host knows it before the first
    // block (which confirms it).
    lat = latency(engine_of(slider(korvante::kEngine)));
    b.pdc_delay = lat;
}

void KORVANTE_Program::set_scale(int row, int count, const int (&notes)[7]) {
    const Slots entry = buf.scl.part(map::kScaleRow * row, map::kScaleRow);
    entry[0] = count;
    for (int i = 0; i < 7; ++i) entry[1 + i] = notes[i];
}

void KORVANTE_Program::fill_scale_table() {
    set_scale(0, 7, {0, 2, 4, 5, 7, 9, 11});  // Major
    set_scale(1, 7, {0, 2, 3, 5, 7, 8, 10});  // Minor
    set_scale(2, 7, {0, 2, 3, 5, 7, 8, 11});  // Harmonic minor
    set_scale(3, 7, {0, 2, 3, 5, 7, 9, 10});  // Dorian
    set_scale(4, 7, {0, 1, 3, 5, 7, 8, 10});  // Phrygian
    set_scale(5, 7, {0, 2, 4, 5, 7, 9, 10});  // Mixolydian
    set_scale(6, 5, {0, 3, 5, 7, 10, 0, 0});  // Minor pentatonic
    set_scale(7, 6, {0, 3, 5, 6, 7, 10, 0});  // Blues
}

void KORVANTE_Program::set_sizes() {
    sz.mul = b.srate > 64000.0 ? 2 : 1;
    sz.n = 8192 * sz.mul;
    sz.m = 512 * sz.mul;
    sz.k = sz.n / 2;
    sz.ha = 512 * sz.mul;
    sz.ns = 4096 * sz.mul;
    sz.ks = sz.ns / 2;
    sz.ds = 4096 * sz.mul * 3 / 2 + 64 * sz.mul;

    mul = sz.mul;
    n = sz.n;
    m = sz.m;
    k = sz.k;
    ha = sz.ha;
    ns = sz.ns;
    ks = sz.ks;
    ds = sz.ds;
}

void KORVANTE_Program::set_tuner_constants() {
    const double rate = b.srate;
    td = std::max(1.0, std::floor(rate / 11000.0));
    tfs = rate / td;
    tw = map::kTunerFrame;
    tfft = map::kTunerTransform;
    tmin = std::max(2.0, std::floor(tfs / 1500.0));
    tmax = std::min(510.0, std::ceil(tfs / 45.0));
    design_tuner_filter();
}
