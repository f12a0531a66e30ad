// The init section: memory map, scale table, sizes, transform set-up and the two channel instances.
#include <cmath>
#include <numbers>

#include "effect/program/korvante_program.h"
#include "effect/program/memory_map.h"
#include "effect/program/sliders.h"
#include "runtime/builtins.h"

namespace map = korvante::map;

void KORVANTE_Program::sectionInit() {
    // Memory map and the language's switches. The runner adds no anti-denormal offset to the
    // input: the store rule already keeps denormals out, and the footswitch's bypass then hands
    // the input back bit for bit.
    set_base_variables();
    b.ext_noinit = 1;
    b.ext_nodenorm = 1;
    panel.init();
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
    lat = jsfx::builtinInt(slider(korvante::kEngine)) == 3 ? sz.ds : 2 * sz.m - 1;
    b.pdc_delay = lat;

    // The panel's preset, snapshot, help and user-bank tables are set up by the panel.
}

void KORVANTE_Program::set_base_variables() {
    fb = map::fb;
    fs = map::fs;
    st = map::st;
    stn = map::stn;
    in = map::in;
    wa = map::wa;
    ws = map::ws;
    mag = map::mag;
    ph = map::ph;
    pph = map::pph;
    inst = map::inst;
    rot = map::rot;
    pkl = map::pkl;
    pks = map::pks;
    pkr = map::pkr;
    own = map::own;
    yr = map::yr;
    yi = map::yi;
    pp = map::pp;
    ppv = map::ppv;
    tgp = map::tgp;
    magp = map::magp;
    done = map::done;
    hv = map::hv;
    hk = map::hk;
    ola = map::ola;
    oq = map::oq;
    sin = map::sin;
    sw = map::sw;
    smag = map::smag;
    sph = map::sph;
    spph = map::spph;
    soph = map::soph;
    spk = map::spk;
    snew = map::snew;
    fci = map::fci;
    fcs = map::fcs;
    fch = map::fch;
    xob = map::xob;
    xos = map::xos;
    dry = map::dry;
    rot2 = map::rot2;
    ola2 = map::ola2;
    oq2 = map::oq2;
    octd = map::octd;
    tfb = map::tfb;
    trg = map::trg;
    tx = map::tx;
    tn = map::tn;
    tlp = map::tlp;
    tk = map::tk;
    harm = map::harm;
    hdelay = map::hdelay;
    scl = map::scl;
    xoh = map::xoh;
    cuts = map::cuts;
    hact = map::hact;
    hrt = map::hrt;
    hkp = map::hkp;
    fact_nm = map::fact_nm;
    tip_e = map::tip_e;
    tip_r = map::tip_r;
    snaps = map::snaps;
    pm_ulist = map::pm_ulist;
    snapx = map::snapx;
    fact = map::fact;
    factx = map::factx;
    dmf = map::dmf;
    user_names = map::user_names;

    auto view = [this](int first, int length) { return Slots(memory, first, length); };
    buf.fb = view(map::fb, map::kLargeLength);
    buf.wa = view(map::wa, map::kLargeLength);
    buf.ws = view(map::ws, map::kLargeLength);
    buf.mag = view(map::mag, map::kLargeBins);
    buf.ph = view(map::ph, map::kLargeBins);
    buf.inst = view(map::inst, map::kLargeBins);
    buf.pkl = view(map::pkl, map::kLargeBins);
    buf.pks = view(map::pks, map::kLargeBins);
    buf.pkr = view(map::pkr, map::kLargeBins);
    buf.own = view(map::own, map::kLargeBins);
    buf.yr = view(map::yr, map::kLargeBins);
    buf.yi = view(map::yi, map::kLargeBins);
    buf.pp = view(map::pp, map::kLargeBins);
    buf.done = view(map::done, map::kLargeBins);
    buf.hv = view(map::hv, map::kHeapCapacity);
    buf.hk = view(map::hk, map::kHeapCapacity);
    buf.fs = view(map::fs, map::kSmallLength);
    buf.sw = view(map::sw, map::kSmallLength);
    buf.smag = view(map::smag, map::kSmallBins);
    buf.sph = view(map::sph, map::kSmallBins);
    buf.spk = view(map::spk, map::kSmallBins);
    buf.snew = view(map::snew, map::kSmallBins);
    buf.xob = view(map::xob, 50);
    buf.cuts = view(map::cuts, 8);
    buf.scl = view(map::scl, 64);
    buf.tfb = view(map::tfb, map::kTunerTransform);
    buf.tx = view(map::tx, map::kTunerFrame);
    buf.tn = view(map::tn, map::kTunerLags);
    buf.tlp = view(map::tlp, 10);
    buf.tk = view(map::tk, 64);
}

void KORVANTE_Program::set_scale(int row, int count, const int (&notes)[7]) {
    const Slots entry = buf.scl.part(8 * row, 8);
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
