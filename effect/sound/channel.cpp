// A channel instance back to its state after the init section: its buffers cleared (all of each,
// as the buffer table reserves them), its positions and counters at their start.
#include "effect/program/korvante_program.h"

void KORVANTE_Program::channel_reset(Channel& c) {
    clear_channel_buffers(c);
    // The previous frame's bins of the peak-only analysis: cleared like pph (their angles are 0).
    korvante::Phasors& last = last_bins[static_cast<std::size_t>(c.index)];
    last.re.fill(0.0);
    last.im.fill(0.0);

    // Large transform: ring, hop counter; the output queues count as empty.
    c.lcnt = 0;
    c.lpos = 0;
    c.oqi = sz.m;

    // Studio engine.
    c.scnt = 0;
    c.spos = 0;
    c.sframe = 0;
    c.sw_pos = 0;
    c.nfc = 0;
    c.fci0 = 0;
    c.sclr = 0;
    c.s_n = 0;

    // Dry delay, octave alignment and tuner.
    c.dpos = 0;
    c.odp = 0;
    c.tpos = 0;
    c.tdc = 0;
    c.thc = 0;
    c.h_have = 0;
    c.tun_on = 0;
    c.tun_f = 0;
    c.tun_miss = 0;
}
