// The tuner of a channel: the raw input is low-passed at 1700 Hz, decimated to about 11 to 12 kHz
// into a ring of 1024 samples, and every 256 decimated samples the ring's period is estimated with the
// normalised square difference function (McLeod's method), computed through an FFT autocorrelation.
// The result is published in the channel's tun_on, tun_f and tun_miss.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "effect/program/korvante_program.h"
#include "effect/program/memory_map.h"
#include "effect/sound/dsp/biquad.h"
#include "effect/sound/dsp/biquad_design.h"
#include "effect/sound/dsp/dsp_math.h"
#include "runtime/builtins_fft.h"

using korvante::Slots;

namespace map = korvante::map;

namespace {

constexpr double kCutoff = 1700.0;         // Hz, below the decimated Nyquist frequency
constexpr int kHop = 256;                  // decimated samples between detections
constexpr double kSilence = 1e-7;          // mean power of a frame below which nothing is heard
constexpr double kClarity = 0.8;           // the best key maximum must pass this to be a pitch
constexpr double kNearBest = 0.9;          // the chosen maximum is the first this close to the best
constexpr int kKeyMaxima = map::kKeyMaxima;
constexpr int kSectionCoefficients = map::kBiquadCoefficients;
constexpr double kSmoothingCents = 40.0;   // closer estimates are smoothed, farther ones taken at once
constexpr double kSmoothing = 0.4;         // share of the way moved, in log frequency
constexpr int kMissesBeforeOff = 8;        // the ninth miss in a row turns the tuner off

// Where the peak through the values p, q, r at lags L - 1, L, L + 1 lies, relative to L, within
// half a lag. Near its peak the difference function of a periodic signal is a sum of cosines of the
// lag, so the offset is that of the cosine A cos(w (t - t0)) through the three values: a parabola
// through them misses the peak of a sine by up to half a cent at high notes, where a period spans
// few lags. When no such cosine exists (the three values do not bend down), the parabola's vertex.
double peak_offset(double p, double q, double r) {
    const double curvature = p - 2.0 * q + r;
    const double parabola = std::fabs(curvature) > 1e-7 ? std::clamp(0.5 * (p - r) / curvature, -0.5, 0.5) : 0.0;
    if (!(q > 0.0)) return parabola;
    const double cw = (p + r) / (2.0 * q);  // cos w
    if (!(cw > -1.0 && cw < 1.0)) return parabola;
    const double w = std::acos(cw);
    return std::clamp(std::atan((r - p) / (2.0 * q * std::sin(w))) / w, -0.5, 0.5);
}

// The tuner's frame: the ring from its oldest sample on, without its mean. Returns its energy.
double take_frame(const Slots& ring, int oldest, const Slots& frame) {
    const int W = map::kTunerFrame;
    double sum = 0.0;
    for (int i = 0; i < W; ++i) {
        frame[i] = ring[(i + oldest) & (W - 1)];
        sum += frame[i];
    }
    const double mean = sum / W;
    double energy = 0.0;
    for (int i = 0; i < W; ++i) {
        frame[i] -= mean;
        energy += frame[i] * frame[i];
    }
    return energy;
}

struct Period {
    int lag = 0;          // 0 when none was found
    double clarity = 0.0; // the largest key maximum
};

// The key maxima of the difference function `nsdf` (the best lag of every positive region after the
// first lobe around lag 0, from minLag on, at most kKeyMaxima of them, kept in `keys`) and the first
// of them close to the best one: the period, not one of its multiples.
Period choose_period(const Slots& nsdf, const Slots& keys, int minLag, int maxLag) {
    Period period;
    int count = 0;
    auto record = [&](int lag, double value) {
        if (lag < minLag || count >= kKeyMaxima) return;
        keys[count++] = lag;
        period.clarity = std::max(period.clarity, value);
    };
    int t = 1;
    while (t <= maxLag && nsdf[t] > 0.0) ++t;
    bool open = false;
    int regionLag = 0;
    double regionValue = 0.0;
    for (; t <= maxLag; ++t) {
        const double v = nsdf[t];
        if (v > 0.0) {
            if (!open || v > regionValue) {
                regionLag = t;
                regionValue = v;
            }
            open = true;
        } else if (open) {
            record(regionLag, regionValue);
            open = false;
        }
    }
    if (open && regionLag < maxLag) record(regionLag, regionValue);  // a region cut off by maxLag

    for (int i = 0; i < count; ++i) {
        const int lag = korvante::limited(keys[i], maxLag - 1);
        if (nsdf[lag] >= kNearBest * period.clarity) {
            period.lag = lag;
            break;
        }
    }
    return period;
}

}  // namespace

// A 4th-order Butterworth low-pass as two biquads (b0, b1, b2, a1, a2 each) with the pole pairs'
// quality factors 1 / (2 sin((2j + 1) pi / 8)).
void KORVANTE_Program::design_tuner_filter() {
    const double w = korvante::kTwoPi * kCutoff / b.srate;
    for (int j = 0; j < 2; ++j)
        korvante::lowPassSection(w, korvante::butterworthQ(4, j))
            .storeInto(buf.tlp.part(kSectionCoefficients * j, kSectionCoefficients));
}

double KORVANTE_Program::tuner_prefilter(Channel& c, double x) {
    const Slots& states = c.buf.tlp_state;
    const double* co = buf.tlp.data();
    const double y = korvante::biquadStep(korvante::BiquadCoefficients::load(co), states.part(0, 2), x);
    return korvante::biquadStep(korvante::BiquadCoefficients::load(co + kSectionCoefficients), states.part(2, 2), y);
}

// One raw input sample of the channel: low-pass, keep every td-th sample, detect every kHop kept.
void KORVANTE_Program::tuner_input(Channel& c, double x) {
    const double y = tuner_prefilter(c, x);
    c.tdc += 1.0;
    if (c.tdc < td) return;
    c.tdc = 0;
    const int frame = map::kTunerFrame;
    const int here = korvante::wrap(c.tpos, frame);
    c.buf.trg[here] = y;
    c.tpos = (here + 1) & (frame - 1);
    c.thc += 1.0;
    if (c.thc >= kHop) {
        c.thc = 0;
        tuner_detect(c);
    }
}

void KORVANTE_Program::tuner_detect(Channel& c) {
    const int W = map::kTunerFrame;
    const int transform = map::kTunerTransform;
    const int maxLag = korvante::limited(tmax, map::kTunerLags - 2);

    const double energy = take_frame(c.buf.trg, korvante::wrap(c.tpos, W), buf.tx);
    if (energy / W < kSilence) {
        c.tun_miss += 1.0;
    } else {
        // Autocorrelation: the power spectrum of the zero-padded frame, transformed back. Every bin is
        // treated alike, so the transform's bin order does not matter.
        for (int i = 0; i < W; ++i) buf.tfb[i] = buf.tx[i];
        buf.tfb.part(W, transform - W).clear(transform - W);
        jsfx::builtin::fft_real(*this, tfb, transform);
        buf.tfb[0] = buf.tfb[0] * buf.tfb[0];
        buf.tfb[1] = buf.tfb[1] * buf.tfb[1];
        for (int i = 2; i < transform; i += 2) {
            buf.tfb[i] = buf.tfb[i] * buf.tfb[i] + buf.tfb[i + 1] * buf.tfb[i + 1];
            buf.tfb[i + 1] = 0.0;
        }
        jsfx::builtin::ifft_real(*this, tfb, transform);
        const double scale = energy / std::max(double(buf.tfb[0]), 1e-10);  // to r(lag)

        // Normalised square difference function n(t) = 2 r(t) / m(t), where m(t) is the energy of
        // the two overlapping parts of the frame at lag t.
        double overlap = 2.0 * energy;
        buf.tn[0] = 1.0;
        for (int t = 1; t <= maxLag; ++t) {
            overlap -= buf.tx[t - 1] * buf.tx[t - 1] + buf.tx[W - t] * buf.tx[W - t];
            buf.tn[t] = overlap > 1e-10 ? 2.0 * scale * buf.tfb[t] / overlap : 0.0;
        }

        const Period period = choose_period(buf.tn, buf.tk, korvante::limited(tmin, maxLag), maxLag);
        if (period.lag > 0 && period.clarity > kClarity) {
            const int L = period.lag;
            const double f = tfs / (L + peak_offset(buf.tn[L - 1], buf.tn[L], buf.tn[L + 1]));
            // Small moves are smoothed in log frequency; a new note is taken at once.
            if (jsfx::truth(c.tun_on) && c.tun_f > 0.0 && std::fabs(1200.0 * std::log2(f / c.tun_f)) < kSmoothingCents)
                c.tun_f = c.tun_f * std::pow(f / c.tun_f, kSmoothing);
            else
                c.tun_f = f;
            c.tun_on = 1;
            c.tun_miss = 0;
        } else {
            c.tun_miss += 1.0;
        }
    }
    if (c.tun_miss > kMissesBeforeOff) c.tun_on = 0;
}
