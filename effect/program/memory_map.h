#pragma once
// Where the effect keeps its buffers in program memory.
//
// Each constant is the first slot of a buffer and the value of the program variable of the same name.
// A buffer marked per channel exists twice: the left copy at the slot given here, the right copy
// kChannelOffset slots above. The spacing between the bases leaves room for the lengths at double
// sample rates (transform length 16384).
namespace korvante::map {

inline constexpr int kChannelOffset = 1048576;

// The room a buffer needs at double sample rates.
inline constexpr int kLargeLength = 16384;                // n
inline constexpr int kLargeHop = kLargeLength / 16;       // m
inline constexpr int kLargeBins = kLargeLength / 2 + 2;   // k + 2
inline constexpr int kSmallLength = 8192;                 // ns
inline constexpr int kSmallBins = kSmallLength / 2 + 1;   // ks + 1
inline constexpr int kVoices = 3;
inline constexpr int kTunerFrame = 1024;                  // tw
inline constexpr int kTunerTransform = 2048;              // tfft
inline constexpr int kTunerLags = 512;                    // tmax + 1, at most 511

// Large transform (length n, k = n / 2 bins).
inline constexpr int fb = 65536;    // transform work buffer
inline constexpr int in = 327680;   // per channel: input ring
inline constexpr int wa = 344064;   // analysis window
inline constexpr int ws = 360448;   // synthesis window
inline constexpr int mag = 376832;  // magnitudes of the current frame
inline constexpr int ph = 385032;   // phases of the current frame
inline constexpr int pph = 393232;  // per channel: phases of the previous frame
inline constexpr int inst = 401432; // instantaneous frequencies
inline constexpr int rot = 409632;  // per channel: phase rotations of the main shift
inline constexpr int pkl = 417832;  // bins of the peaks
inline constexpr int pks = 426032;  // bin shift of each peak
inline constexpr int pkr = 434232;  // phase rotation of each peak
inline constexpr int own = 442432;  // peak that owns each bin
inline constexpr int yr = 450632;   // synthesis spectrum, real parts
inline constexpr int yi = 458832;   // synthesis spectrum, imaginary parts
inline constexpr int ola = 540832;  // per channel: overlap-add of the main shift (2 m)
inline constexpr int oq = 544928;   // per channel: output queue of the main shift (m)
inline constexpr int rot2 = 605304; // per channel: octave voice rotations
inline constexpr int ola2 = 613504; // per channel: octave voice overlap-add
inline constexpr int oq2 = 617600;  // per channel: octave voice output queue

// Phase-gradient engine.
inline constexpr int pp = 467032;   // new phases
inline constexpr int ppv = 475232;  // per channel: previous output phases
inline constexpr int tgp = 483432;  // per channel: previous scaled frequencies
inline constexpr int magp = 491632; // per channel: previous magnitudes
inline constexpr int done = 499832; // per-bin done flags
inline constexpr int hv = 508032;   // heap priorities
inline constexpr int hk = 524432;   // heap keys
inline constexpr int kHeapCapacity = 16400;

// Studio engine (small transform, length ns, ks = ns / 2 bins).
inline constexpr int fs = 131072;   // small transform work buffer
inline constexpr int st = 196608;   // per channel: overlap-add ring of the stretched signal
inline constexpr int stn = 262144;  // per channel: window-power ring
inline constexpr int kStretchRing = 65536;
inline constexpr int sin = 546976;  // per channel: input ring
inline constexpr int sw = 555168;   // Hann window
inline constexpr int smag = 563360; // magnitudes
inline constexpr int sph = 567460;  // phases
inline constexpr int spph = 571560; // per channel: previous analysis phases
inline constexpr int soph = 575660; // per channel: output phases
inline constexpr int spk = 579760;  // peak bins
inline constexpr int snew = 583860; // new phases of the peaks
inline constexpr int fci = 587960;  // per channel: frame centre in input samples
inline constexpr int fcs = 588216;  // per channel: frame centre in the stretched signal
inline constexpr int fch = 588472;  // per channel: synthesis hop of the frame
inline constexpr int kFrameMap = 256;

// Output stage.
inline constexpr int xob = 588728;  // crossover coefficients (50)
inline constexpr int xos = 588792;  // per channel: crossover states (128 reserved)
inline constexpr int kCrossoverStates = 128;
inline constexpr int dry = 588920;  // per channel: dry delay line
inline constexpr int octd = 619648; // per channel: octave alignment delay (Studio)
inline constexpr int kDelayLine = 16384;
inline constexpr int cuts = 2100200; // cut filter states of both channels (8)

// Tuner.
inline constexpr int tfb = 655360;  // transform buffer
inline constexpr int trg = 720896;  // per channel: decimated input ring
inline constexpr int tx = 721920;   // frame
inline constexpr int tn = 722944;   // normalised difference function
inline constexpr int tlp = 723968;  // low-pass coefficients (10), channel states at tlp + 10
inline constexpr int tk = 723984;   // key maxima (64)
inline constexpr int kTunerStates = 4;

// Harmonizer.
inline constexpr int harm = 2000000;   // per channel: three voice blocks
inline constexpr int kVoiceBlock = 16384;
inline constexpr int hdelay = 2065600; // per channel: voice sum alignment delay (Studio)
inline constexpr int scl = 2100000;    // scale table, 8 rows of 8
inline constexpr int xoh = 2100100;    // per channel: voice crossover states (20)
inline constexpr int hact = 2100300;   // per channel: voice active flags (3)
inline constexpr int hrt = 2100310;    // per channel: voice ratios (3)
inline constexpr int hkp = 2100320;    // per channel: voice bin limits (3)

// Panel and preset tables.
inline constexpr int fact_nm = 760400;
inline constexpr int tip_e = 760500;
inline constexpr int tip_r = 760700;
inline constexpr int snaps = 762000;
inline constexpr int pm_ulist = 763300;
inline constexpr int snapx = 763500;
inline constexpr int fact = 764600;
inline constexpr int factx = 765000;
inline constexpr int dmf = 765400;
inline constexpr int user_names = 7900000;

// Neighbouring buffers leave each other the room above (per-channel copies included).
static_assert(in + kLargeLength <= wa && wa + kLargeLength <= ws && ws + kLargeLength <= mag);
static_assert(mag + kLargeBins <= ph && yi + kLargeBins <= pp && pp + kLargeBins <= ppv && done + kLargeBins <= hv);
static_assert(hk + kHeapCapacity <= ola && ola + 2 * kLargeHop <= oq && oq + kLargeHop <= sin);
static_assert(sin + kSmallLength <= sw && sw + kSmallLength <= smag && smag + kSmallBins <= sph && snew + kSmallBins <= fci);
static_assert(xos + kCrossoverStates <= dry && dry + kDelayLine <= rot2 && rot2 + kLargeBins <= ola2);
static_assert(ola2 + 2 * kLargeHop <= oq2 && oq2 + kLargeHop <= octd && octd + kDelayLine <= tfb);
static_assert(st + kStretchRing <= stn && stn + kStretchRing <= in && fs + kSmallLength <= st);
static_assert(harm + kVoices * kVoiceBlock <= hdelay && hdelay + kDelayLine <= scl);
static_assert(octd + kDelayLine + kChannelOffset <= harm && xoh + 20 <= cuts && hkp + kVoices + kChannelOffset < user_names);
// The transforms' buffers do not cross a multiple of 65536 slots (the FFT built-ins refuse that).
static_assert(fb % 65536 + kLargeLength <= 65536 && fs % 65536 + kSmallLength <= 65536 &&
              tfb % 65536 + kTunerTransform <= 65536);

}  // namespace korvante::map
