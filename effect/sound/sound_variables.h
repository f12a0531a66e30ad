#pragma once
// The sound's program variables: the globals of the block and sample sections, the views of its
// global buffers and the instance record of one channel. The audio thread owns all of them; the
// few the panel reads on the UI thread (tuner, sounding ratio, lock lamp) are SharedVars, which are
// only ever stored and loaded atomically (runtime/shared_variable.h). Every
// variable is listed by name in the program's name tables (effect/program/named_variables.cpp);
// channel fields are named "left." or "right." followed by the field name. The buffers' base
// variables and the views are bound from the program's buffer table (effect/program/buffer_table.h).
#include <array>
#include <complex>

#include "effect/program/memory_map.h"
#include "effect/sound/slots.h"
#include "runtime/number.h"
#include "runtime/shared_variable.h"

namespace korvante {

using jsfx::SharedVar;
using jsfx::Var;

struct SoundVariables {
    // Copies of sliders 1 to 6, taken at the start of every block.
    Var pitch, step, mode, octv, eng, on_;
    // Retune, ratios and the octave law.
    Var semi_t, rr2, oct_on, main_sh, wet_g, dry_g, mixv;
    SharedVar rr;  // the panel shows the sounding note from it
    // Harmonizer switches and levels.
    Var h_on, h_run, h_lvl, h_wide, harmony_mix;
    SharedVar h_lock;  // the panel's LOCK lamp
    // Output blend targets and ramps.
    Var main_target, main_gain, harmony_target, harmony_gain, blend_ready, blend_step;
    // Engine, fades, footswitch and latency.
    Var eng_now, sw_want, sw_g, fade, on_g, on_t, lat;
    // Cut filters: wanted and active flags, coefficients.
    Var cut_hn, cut_hon, cut_ln, cut_lon;
    Var cut_hb0, cut_hb1, cut_ha1, cut_ha2, cut_lb0, cut_lb1, cut_la1, cut_la2;
    // Bin limits of the main shift, the octave shift and the synthesis.
    Var kp, kp2, ko;
    // Transport: running now, in the last block, and when it stopped.
    Var ps_play, ps_was, ps_stop_t;
    // Transform calibration and the analysis window's centroid (from the sums s0 and s1).
    Var fsign, isc, iscs, cen, s0, s1;
    // Sizes and constants.
    Var mul, n, m, k, ha, ns, ks, ds, two_pi, xfc, dry_n;
    // Tuner constants.
    Var td, tfs, tmin, tmax, tw, tfft;
    // Per-frame scratch: frame maximum, peak counts, heap size.
    Var mx, npk, np, hn;
};

// Views of the global buffers.
struct SoundBuffers {
    Slots fb, wa, ws, mag, ph, inst, pkl, pks, pkr, own, yr, yi;  // large transform
    Slots pp, done, hv, hk;                                       // phase-gradient engine
    Slots fs, sw, smag, sph, spk, snew;                           // Studio engine
    Slots xob, cuts, scl;                                         // output stage, scales
    Slots tfb, tx, tn, tlp, tk;                                   // tuner
};

// Views of one channel's buffers, bound by channel_bind.
struct ChannelBuffers {
    Slots in, pph, rot, ola, oq, rot2, ola2, oq2;  // large transform and octave voice
    Slots ppv, tgp, magp;                         // phase-gradient engine
    Slots sin, st, stn, spph, soph, fci, fcs, fch;  // Studio engine
    Slots dry, octd, hdelay, xos, xoh;            // delays and crossover states
    Slots harm, hact, hrt, hkp;                   // harmony voices
    Slots trg, tlp_state;                         // tuner
};

// Complex values per bin of the large transform, as two arrays (real parts, imaginary parts):
// scratch of the spectral routines outside program memory.
struct Phasors {
    std::array<double, map::kLargeBins> re, im;
    std::complex<double> at(int i) const noexcept {
        return {re[static_cast<std::size_t>(i)], im[static_cast<std::size_t>(i)]};
    }
    void set(int i, std::complex<double> z) noexcept {
        re[static_cast<std::size_t>(i)] = z.real();
        im[static_cast<std::size_t>(i)] = z.imag();
    }
};

// The instance record of one channel. Both channels run the same routines on their own record and
// share nothing but the global scratch buffers.
struct Channel {
    // Buffer base slots.
    Var in, ola, oq, pph, rot, rot2, ola2, oq2, octd, harm, hdelay, xoh, ppv, tgp, magp, sin, st, stn,
        spph, soph, fci, fcs, fch, dry, xos, hact, hrt, hkp, trg, tlp_state;
    // Large transform: ring position, hop counter, queue read index; delay positions.
    Var dpos, lpos, lcnt, oqi, odp;
    // Studio engine: ring position, input count, hop counter, frames, stretched write position,
    // frame map count and read entry, cleared position.
    Var spos, s_n, scnt, sframe, sw_pos, nfc, fci0, sclr;
    // Tuner.
    Var tdc, tpos, thc, tun_miss;
    SharedVar tun_on, tun_f;  // the panel's tuner display
    // Followed note and bin limits of the peak search and analysis.
    Var h_have, h_n, kps, ka;

    int index = 0;  // 0 left, 1 right
    ChannelBuffers buf;
};

}  // namespace korvante
