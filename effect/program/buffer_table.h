#pragma once
// The effect's buffers in program memory: one table from which the program sets the base variables,
// binds the views of the sound and of each channel, and clears a channel; the compiler checks that no
// two buffers overlap, the right channel's copies and the panel's tables included.
#include <span>
#include <string_view>

#include "effect/program/buffer_bases.h"
#include "effect/program/memory_map.h"
#include "effect/sound/sound_variables.h"

namespace korvante {

struct Buffer {
    const char* name;  // the base variable's name, or the channel field's
    int base;          // first slot (of the left copy)
    int length;        // slots reserved
    bool perChannel;   // a copy per channel, the right one kChannelOffset slots above
    Var BufferBases::*variable = nullptr;          // the base variable (none for tlp_state)
    Slots SoundBuffers::*view = nullptr;           // the sound's view of a global buffer
    Var Channel::*field = nullptr;                 // per channel: the record's base field
    Slots ChannelBuffers::*channelView = nullptr;  // per channel: the record's view
    bool keptOnReset = false;                      // per channel: a channel reset leaves it as it is
};

namespace buffers {

using namespace map;
using B = BufferBases;
using G = SoundBuffers;
using C = Channel;
using V = ChannelBuffers;

constexpr Buffer global(const char* name, int base, int length, Var B::*variable, Slots G::*view) {
    return {.name = name, .base = base, .length = length, .perChannel = false, .variable = variable, .view = view};
}
constexpr Buffer perChannel(const char* name, int base, int length, Var B::*variable, Var C::*field, Slots V::*view) {
    return {.name = name, .base = base, .length = length, .perChannel = true, .variable = variable, .field = field,
            .channelView = view};
}
// The harmony voices' plan: made by every block section, kept when a channel is reset between two.
constexpr Buffer voicePlan(const char* name, int base, Var B::*variable, Var C::*field, Slots V::*view) {
    Buffer b = perChannel(name, base, kVoices, variable, field, view);
    b.keptOnReset = true;
    return b;
}
// A table of the panel and the presets: only its base variable.
constexpr Buffer presetTable(const char* name, int base, int length, Var B::*variable) {
    return {.name = name, .base = base, .length = length, .perChannel = false, .variable = variable};
}

inline constexpr int kTunerFilter = 723968;

inline constexpr Buffer kTable[] = {
    // Large transform.
    global("fb", 65536, kLargeLength, &B::fb, &G::fb),  // transform work buffer
    perChannel("in", 327680, kLargeLength, &B::in, &C::in, &V::in),  // input ring
    global("wa", 344064, kLargeLength, &B::wa, &G::wa),  // analysis window
    global("ws", 360448, kLargeLength, &B::ws, &G::ws),  // synthesis window
    global("mag", 376832, kLargeBins, &B::mag, &G::mag),  // magnitudes of the current frame
    global("ph", 385032, kLargeBins, &B::ph, &G::ph),  // phases of the current frame
    perChannel("pph", 393232, kLargeBins, &B::pph, &C::pph, &V::pph),  // phases of the previous frame
    global("inst", 401432, kLargeBins, &B::inst, &G::inst),  // instantaneous frequencies
    perChannel("rot", 409632, kLargeBins, &B::rot, &C::rot, &V::rot),  // phase rotations of the main shift
    global("pkl", 417832, kLargeBins, &B::pkl, &G::pkl),  // bins of the peaks
    global("pks", 426032, kLargeBins, &B::pks, &G::pks),  // bin shift of each peak
    global("pkr", 434232, kLargeBins, &B::pkr, &G::pkr),  // phase rotation of each peak
    global("own", 442432, kLargeBins, &B::own, &G::own),  // peak that owns each bin
    global("yr", 450632, kLargeBins, &B::yr, &G::yr),  // synthesis spectrum, real parts
    global("yi", 458832, kLargeBins, &B::yi, &G::yi),  // synthesis spectrum, imaginary parts
    perChannel("ola", 540832, 2 * kLargeHop, &B::ola, &C::ola, &V::ola),  // overlap-add of the main shift
    perChannel("oq", 544928, kLargeHop, &B::oq, &C::oq, &V::oq),  // output queue of the main shift
    perChannel("rot2", 605304, kLargeBins, &B::rot2, &C::rot2, &V::rot2),  // octave voice rotations
    perChannel("ola2", 613504, 2 * kLargeHop, &B::ola2, &C::ola2, &V::ola2),  // octave voice overlap-add
    perChannel("oq2", 617600, kLargeHop, &B::oq2, &C::oq2, &V::oq2),  // octave voice output queue

    // Phase-gradient engine.
    global("pp", 467032, kLargeBins, &B::pp, &G::pp),  // new phases
    perChannel("ppv", 475232, kLargeBins, &B::ppv, &C::ppv, &V::ppv),  // previous output phases
    perChannel("tgp", 483432, kLargeBins, &B::tgp, &C::tgp, &V::tgp),  // previous scaled frequencies
    perChannel("magp", 491632, kLargeBins, &B::magp, &C::magp, &V::magp),  // previous magnitudes
    global("done", 499832, kLargeBins, &B::done, &G::done),  // per-bin done flags
    global("hv", 508032, kHeapCapacity, &B::hv, &G::hv),  // heap priorities
    global("hk", 524432, kHeapCapacity, &B::hk, &G::hk),  // heap keys

    // Studio engine.
    global("fs", 131072, kSmallLength, &B::fs, &G::fs),  // small transform work buffer
    perChannel("st", 196608, kStretchRing, &B::st, &C::st, &V::st),  // overlap-add ring of the stretched signal
    perChannel("stn", 262144, kStretchRing, &B::stn, &C::stn, &V::stn),  // window-power ring
    perChannel("sin", 546976, kSmallLength, &B::sin, &C::sin, &V::sin),  // input ring
    global("sw", 555168, kSmallLength, &B::sw, &G::sw),  // Hann window
    global("smag", 563360, kSmallBins, &B::smag, &G::smag),  // magnitudes
    global("sph", 567460, kSmallBins, &B::sph, &G::sph),  // phases
    perChannel("spph", 571560, kSmallBins, &B::spph, &C::spph, &V::spph),  // previous analysis phases
    perChannel("soph", 575660, kSmallBins, &B::soph, &C::soph, &V::soph),  // output phases
    global("spk", 579760, kSmallBins, &B::spk, &G::spk),  // peak bins
    global("snew", 583860, kSmallBins, &B::snew, &G::snew),  // new phases of the peaks
    perChannel("fci", 587960, kFrameMap, &B::fci, &C::fci, &V::fci),  // frame centre in input samples
    perChannel("fcs", 588216, kFrameMap, &B::fcs, &C::fcs, &V::fcs),  // frame centre in the stretched signal
    perChannel("fch", 588472, kFrameMap, &B::fch, &C::fch, &V::fch),  // synthesis hop of the frame

    // Output stage.
    global("xob", 588728, kCrossoverCoefficients, &B::xob, &G::xob),  // crossover coefficients
    perChannel("xos", 588792, kCrossoverStates, &B::xos, &C::xos, &V::xos),  // crossover states
    perChannel("dry", 588920, kDelayLine, &B::dry, &C::dry, &V::dry),  // dry delay line
    perChannel("octd", 619648, kDelayLine, &B::octd, &C::octd, &V::octd),  // octave alignment delay (Studio)
    global("cuts", 2100200, kCutStates, &B::cuts, &G::cuts),  // cut filter states of both channels

    // Tuner.
    global("tfb", 655360, kTunerTransform, &B::tfb, &G::tfb),  // transform buffer
    perChannel("trg", 720896, kTunerFrame, &B::trg, &C::trg, &V::trg),  // decimated input ring
    global("tx", 721920, kTunerFrame, &B::tx, &G::tx),  // frame
    global("tn", 722944, kTunerLags, &B::tn, &G::tn),  // normalised difference function
    global("tlp", kTunerFilter, kTunerCoefficients, &B::tlp, &G::tlp),  // low-pass coefficients
    {.name = "tlp_state", .base = kTunerFilter + kTunerCoefficients, .length = kTunerStates, .perChannel = true,
     .field = &C::tlp_state, .channelView = &V::tlp_state},  // low-pass states
    global("tk", 723984, kKeyMaxima, &B::tk, &G::tk),  // key maxima

    // Harmonizer.
    perChannel("harm", 2000000, kVoices * kVoiceBlock, &B::harm, &C::harm, &V::harm),  // three voice blocks
    perChannel("hdelay", 2065600, kDelayLine, &B::hdelay, &C::hdelay, &V::hdelay),  // voice sum alignment (Studio)
    global("scl", 2100000, kScaleRows * kScaleRow, &B::scl, &G::scl),  // scale table
    perChannel("xoh", 2100100, kFilterStates, &B::xoh, &C::xoh, &V::xoh),  // voice crossover states
    voicePlan("hact", 2100300, &B::hact, &C::hact, &V::hact),  // voice active flags
    voicePlan("hrt", 2100310, &B::hrt, &C::hrt, &V::hrt),  // voice ratios
    voicePlan("hkp", 2100320, &B::hkp, &C::hkp, &V::hkp),  // voice bin limits

    // The panel's and presets' tables.
    presetTable("fact_nm", 760400, kFactoryPresets, &B::fact_nm),  // factory preset names
    presetTable("tip_e", 760500, kHelpTexts, &B::tip_e),  // help texts, English
    presetTable("tip_r", 760700, kHelpTexts, &B::tip_r),  // help texts, Russian
    presetTable("snaps", 762000, kSnapshotSlots * kSnapshotRecord, &B::snaps),  // snapshot records
    presetTable("pm_ulist", 763300, kUserPresets, &B::pm_ulist),  // used user slots
    presetTable("snapx", 763500, kSnapshotSlots * kExtendedRecord, &B::snapx),  // extended snapshot records
    presetTable("fact", 764600, kFactoryPresets * kSnapshotRecord, &B::fact),  // factory records
    presetTable("factx", 765000, kFactoryPresets * kExtendedRecord, &B::factx),  // factory extended records
    presetTable("dmf", 765400, kGlyphTable, &B::dmf),  // dot-matrix glyphs
    presetTable("user_names", 7900000, kUserPresets * kUserNameLength, &B::user_names),  // user preset names
};

// The extents a buffer takes: its left copy, and its right copy for a buffer per channel.
constexpr int copies(const Buffer& b) { return b.perChannel ? 2 : 1; }
constexpr int first(const Buffer& b, int copy) { return b.base + copy * kChannelOffset; }

// No two extents of the table share a slot, and all lie inside program memory.
constexpr bool apart(std::span<const Buffer> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (int ci = 0; ci < copies(table[i]); ++ci) {
            const int a = first(table[i], ci), aEnd = a + table[i].length;
            if (a < 0 || table[i].length <= 0 || aEnd > kMemorySize) return false;
            for (std::size_t j = i + 1; j < table.size(); ++j) {
                for (int cj = 0; cj < copies(table[j]); ++cj) {
                    const int b = first(table[j], cj), bEnd = b + table[j].length;
                    if (a < bEnd && b < aEnd) return false;
                }
            }
        }
    }
    return true;
}

// Each entry is bound as its kind says, and no name appears twice.
constexpr bool wellFormed(std::span<const Buffer> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Buffer& b = table[i];
        if (b.perChannel != (b.field != nullptr && b.channelView != nullptr)) return false;
        if (b.perChannel && b.view != nullptr) return false;
        if (!b.perChannel && b.keptOnReset) return false;
        if (b.variable == nullptr && !b.perChannel) return false;
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (std::string_view(b.name) == table[j].name) return false;
    }
    return true;
}

constexpr const Buffer& find(std::string_view name) {
    for (const Buffer& b : kTable)
        if (name == b.name) return b;
    throw "no such buffer";  // not a constant expression: a wrong name does not compile
}

// The FFT built-ins refuse a buffer that crosses a multiple of 65536 slots.
constexpr bool insideOneTransformBlock(const Buffer& b) { return b.base % 65536 + b.length <= 65536; }

static_assert(wellFormed(kTable));
static_assert(apart(kTable));
static_assert(insideOneTransformBlock(find("fb")) && insideOneTransformBlock(find("fs")) &&
              insideOneTransformBlock(find("tfb")));

}  // namespace buffers

}  // namespace korvante
