#pragma once
// The room the effect's buffers take in program memory: the units of the buffer table
// (effect/program/buffer_table.h), which says where each buffer lies. The sound's lengths are the
// ones at double sample rates (transform length 16384); a buffer that exists once per channel has its
// right copy kChannelOffset slots above the left one.
namespace korvante::map {

inline constexpr int kMemorySize = 8388608;
inline constexpr int kChannelOffset = 1048576;

// Large transform (length n, k = n / 2 bins) and its voices.
inline constexpr int kLargeLength = 16384;                // n
inline constexpr int kLargeHop = kLargeLength / 16;       // m
inline constexpr int kLargeBins = kLargeLength / 2 + 2;   // k + 2
inline constexpr int kHeapCapacity = 16400;               // phase-gradient heap entries
inline constexpr int kVoices = 3;                         // harmony voices
inline constexpr int kVoiceBlock = 16384;                 // one voice: rotations, accumulator, queue

// Studio engine (small transform, length ns, ks = ns / 2 bins).
inline constexpr int kSmallLength = 8192;                 // ns
inline constexpr int kSmallBins = kSmallLength / 2 + 1;   // ks + 1
inline constexpr int kStretchRing = 65536;                // the stretched signal
inline constexpr int kFrameMap = 256;                     // frame centres kept

// Output stage.
inline constexpr int kDelayLine = 16384;                  // dry and alignment delays
inline constexpr int kFilterSections = 5;                 // biquads of one 10th-order Butterworth filter
inline constexpr int kBiquadCoefficients = 5;             // b0, b1, b2, a1, a2
inline constexpr int kCrossoverCoefficients = 2 * kFilterSections * kBiquadCoefficients;  // low and high pass
inline constexpr int kFilterStates = 2 * 2 * kFilterSections;  // a crossover run: ten sections, two states each
inline constexpr int kCrossoverStates = 128;              // room for a channel's crossover runs
inline constexpr int kCutStatesPerChannel = 4;            // per channel in cuts:
inline constexpr int kLowCutStates = 0;                   //   the low cut's (high-pass) two states
inline constexpr int kHighCutStates = 2;                  //   the high cut's (low-pass) two states
inline constexpr int kCutStates = 2 * kCutStatesPerChannel;

// Tuner.
inline constexpr int kTunerFrame = 1024;                  // tw
inline constexpr int kTunerTransform = 2048;              // tfft
inline constexpr int kTunerLags = 512;                    // tmax + 1, at most 511
inline constexpr int kTunerCoefficients = 2 * kBiquadCoefficients;  // two low-pass sections
inline constexpr int kTunerStates = 4;                    // per channel, two per section
inline constexpr int kKeyMaxima = 64;

// Scale table: eight rows of the note count and up to seven notes.
inline constexpr int kScaleRows = 8;
inline constexpr int kScaleRow = 8;

// The panel's and presets' tables.
inline constexpr int kFactoryPresets = 32;
inline constexpr int kHelpTexts = 136;                    // help texts of one language
inline constexpr int kSnapshotSlots = 100;                // A, B and the user presets
inline constexpr int kUserPresets = 98;
inline constexpr int kSnapshotRecord = 12;
inline constexpr int kExtendedRecord = 10;
inline constexpr int kGlyphTable = 64 * 7;                // characters 32 to 95, seven rows each
inline constexpr int kUserNameLength = 64;

}  // namespace korvante::map
