// The two channel instances: binding a record to its buffers, and clearing them.
#include "effect/program/korvante_program.h"
#include "effect/program/memory_map.h"

namespace map = korvante::map;


void KORVANTE_Program::channel_bind(Channel& c, int offset) {
    c.index = offset == 0 ? 0 : 1;
    c.in = map::in + offset;
    c.ola = map::ola + offset;
    c.oq = map::oq + offset;
    c.pph = map::pph + offset;
    c.rot = map::rot + offset;
    c.rot2 = map::rot2 + offset;
    c.ola2 = map::ola2 + offset;
    c.oq2 = map::oq2 + offset;
    c.octd = map::octd + offset;
    c.harm = map::harm + offset;
    c.hdelay = map::hdelay + offset;
    c.xoh = map::xoh + offset;
    c.ppv = map::ppv + offset;
    c.tgp = map::tgp + offset;
    c.magp = map::magp + offset;
    c.sin = map::sin + offset;
    c.st = map::st + offset;
    c.stn = map::stn + offset;
    c.spph = map::spph + offset;
    c.soph = map::soph + offset;
    c.fci = map::fci + offset;
    c.fcs = map::fcs + offset;
    c.fch = map::fch + offset;
    c.dry = map::dry + offset;
    c.xos = map::xos + offset;
    c.hact = map::hact + offset;
    c.hrt = map::hrt + offset;
    c.hkp = map::hkp + offset;
    c.trg = map::trg + offset;
    c.tlp_state = map::tlp + 10 + offset;

    auto view = [this, offset](int first, int length) { return Slots(memory, first + offset, length); };
    korvante::ChannelBuffers& v = c.buf;
    v.in = view(map::in, map::kLargeLength);
    v.pph = view(map::pph, map::kLargeBins);
    v.rot = view(map::rot, map::kLargeBins);
    v.ola = view(map::ola, 2 * map::kLargeHop);
    v.oq = view(map::oq, map::kLargeHop);
    v.rot2 = view(map::rot2, map::kLargeBins);
    v.ola2 = view(map::ola2, 2 * map::kLargeHop);
    v.oq2 = view(map::oq2, map::kLargeHop);
    v.ppv = view(map::ppv, map::kLargeBins);
    v.tgp = view(map::tgp, map::kLargeBins);
    v.magp = view(map::magp, map::kLargeBins);
    v.sin = view(map::sin, map::kSmallLength);
    v.st = view(map::st, map::kStretchRing);
    v.stn = view(map::stn, map::kStretchRing);
    v.spph = view(map::spph, map::kSmallBins);
    v.soph = view(map::soph, map::kSmallBins);
    v.fci = view(map::fci, map::kFrameMap);
    v.fcs = view(map::fcs, map::kFrameMap);
    v.fch = view(map::fch, map::kFrameMap);
    v.dry = view(map::dry, map::kDelayLine);
    v.octd = view(map::octd, map::kDelayLine);
    v.hdelay = view(map::hdelay, map::kDelayLine);
    v.xos = view(map::xos, map::kCrossoverStates);
    v.xoh = view(map::xoh, 20);
    v.harm = view(map::harm, map::kVoices * map::kVoiceBlock);
    v.hact = view(map::hact, map::kVoices);
    v.hrt = view(map::hrt, map::kVoices);
    v.hkp = view(map::hkp, map::kVoices);
    v.trg = view(map::trg, map::kTunerFrame);
    v.tlp_state = view(map::tlp + 10, map::kTunerStates);

    channel_reset(c);
}

void KORVANTE_Program::channel_reset(Channel& c) {
    const korvante::ChannelBuffers& v = c.buf;
    const int bins = sz.k + 1;

    // Large transform, octave voice, harmony voices, phase-gradient history.
    v.in.clear(sz.n);
    v.ola.clear(2 * sz.m);
    v.oq.clear(sz.m);
    v.pph.clear(bins);
    v.rot.clear(bins);
    v.rot2.clear(bins);
    v.ola2.clear(2 * sz.m);
    v.oq2.clear(sz.m);
    v.octd.clear(map::kDelayLine);
    v.harm.clear(map::kVoices * map::kVoiceBlock);
    v.hdelay.clear(map::kDelayLine);
    v.xoh.clear(20);
    v.ppv.clear(bins);
    v.tgp.clear(bins);
    v.magp.clear(bins);
    c.lcnt = 0;
    c.lpos = 0;
    c.oqi = sz.m;  // the output queues count as empty

    // Studio engine.
    v.sin.clear(sz.ns);
    v.st.clear(map::kStretchRing);
    v.stn.clear(map::kStretchRing);
    v.spph.clear(sz.ks + 1);
    v.soph.clear(sz.ks + 1);
    c.scnt = 0;
    c.spos = 0;
    c.sframe = 0;
    c.sw_pos = 0;
    c.nfc = 0;
    c.fci0 = 0;
    c.sclr = 0;
    c.s_n = 0;

    // Dry delay, crossover and tuner.
    v.dry.clear(map::kDelayLine);
    v.xos.clear(map::kCrossoverStates);
    c.dpos = 0;
    c.odp = 0;
    c.tpos = 0;
    c.tdc = 0;
    c.thc = 0;
    c.h_have = 0;
    c.tun_on = 0;
    c.tun_f = 0;
    c.tun_miss = 0;
    v.tlp_state.clear(map::kTunerStates);
    v.trg.clear(map::kTunerFrame);
}
