#pragma once
// The base variables of the effect's buffers: each holds the first slot of the buffer of the same
// name, set once by the init section from the buffer table (effect/program/buffer_table.h).
#include "runtime/number.h"

namespace korvante {

using jsfx::Var;

struct BufferBases {
    // The sound's buffers.
    Var fb, fs, st, stn, in, wa, ws, mag, ph, pph, inst, rot, pkl, pks, pkr, own, yr, yi, pp, ppv, tgp,
        magp, done, hv, hk, ola, oq, sin, sw, smag, sph, spph, soph, spk, snew, fci, fcs, fch, xob, xos,
        dry, rot2, ola2, oq2, octd, tfb, trg, tx, tn, tlp, tk, harm, hdelay, scl, xoh, cuts, hact, hrt,
        hkp;
    // The panel's and presets' tables.
    Var fact_nm, tip_e, tip_r, snaps, pm_ulist, snapx, fact, factx, dmf, user_names;
};

}  // namespace korvante
