// The large transform shared by the LD, LD0 and PG engines, the octave voice and the harmony voices:
// analysis of the newest n input samples, the peaks and the bins each of them owns, the peak-locked
// spectral shift and the overlap-add synthesis into an output queue.
//
// The transforms' bins are packed in natural order (dsp/packed_bins.h); fsign turns the
// imaginary parts to the convention where a sine's imaginary part is negative.
#include <algorithm>
#include <cmath>
#include <complex>

#include "effect/program/korvante_program.h"
#include "effect/sound/dsp/dsp_math.h"
#include "effect/sound/dsp/peaks.h"
#include "effect/sound/dsp/peak_shift.h"
#include "effect/sound/dsp/polar.h"

using korvante::kTwoPi;
using korvante::limited;
using korvante::princ;
using korvante::princInLoop;
using korvante::kShiftCeiling;

// Windows the newest n samples of the channel's ring, transforms them and fills mag, ph (referenced
// to time t0 within the frame) and inst (instantaneous frequency, radians per sample) for bins
// 0..ka; updates the channel's previous phases and sets mx.
void KORVANTE_Program::pv_analyze(Channel& c, double t0) { analyze_bins(c, t0, true); }

// pv_analyze with t0 = 0, then pv_peaks with the threshold mx x 1e-4: the analysis of the LD
// engines, and of the octave and harmony voices beside Studio. Their shifts read phases and
// frequencies only at the peaks, so the angles (one atan2 each) are taken only there: the frame's
// bins are kept as they are, and the previous phase of a peak is the angle of the bin the channel
// kept from its last frame. ph, pph and inst hold the same values as pv_analyze's where they are read.
void KORVANTE_Program::pv_analyze_at_peaks(Channel& c) {
    analyze_bins(c, 0.0, false);
    pv_peaks(c, mx * 1e-4);

    const int N = sz.n;
    const int K = sz.k;
    const double binFrequency = kTwoPi / N;
    const double perHop = 1.0 / sz.m;
    korvante::Phasors& last = last_bins[static_cast<std::size_t>(c.index)];
    const int count = limited(npk, K);
    for (int j = 0; j < count; ++j) {
        const int bin = limited(buf.pkl[j], K);
        const double w = binFrequency * bin;
        buf.ph[bin] = std::atan2(frame_bins.im[static_cast<std::size_t>(bin)], frame_bins.re[static_cast<std::size_t>(bin)]) + w * 0.0;
        // The phase pv_analyze would have kept in pph, with the store rule.
        const double previous = jsfx::sanitize(
            std::atan2(last.im[static_cast<std::size_t>(bin)], last.re[static_cast<std::size_t>(bin)]) + w * 0.0);
        const double e = buf.ph[bin] - previous - sz.m * w;
        buf.inst[bin] = princ(e) * perHop + w;
    }
    // This frame's bins become the previous ones.
    const std::size_t kept = static_cast<std::size_t>(limited(c.ka, K)) + 1;
    std::copy_n(frame_bins.re.begin(), kept, last.re.begin());
    std::copy_n(frame_bins.im.begin(), kept, last.im.begin());
}

// The shared part of the analyses: window, transform, magnitudes, unit phasors and mx; with
// `allPhases` also ph, inst and pph for every bin, else the bins themselves into frame_bins.
void KORVANTE_Program::analyze_bins(Channel& c, double t0, bool allPhases) {
    const int N = sz.n;
    const int M = sz.m;
    const int K = sz.k;
    const int mask = N - 1;
    const int oldest = jsfx::builtinInt(c.lpos) & mask;
    const int wrapAt = N - oldest;  // the ring read in two contiguous pieces
    {
        const double* __restrict ring = c.buf.in.data();
        const double* __restrict window = buf.wa.data();
        double* __restrict frame = buf.fb.data();
        for (int i = 0; i < wrapAt; ++i) frame[i] = jsfx::sanitize(ring[oldest + i] * window[i]);
        for (int i = wrapAt; i < N; ++i) frame[i] = jsfx::sanitize(ring[i - wrapAt] * window[i]);
    }
    forward_transform(fb, N);

    const int top = limited(c.ka, K);
    const int inner = std::min(top, K - 1);  // bins 0 and K are real, the ones between complex
    analysis_t0 = t0;
    const double binFrequency = kTwoPi / N;  // radians per sample of one bin
    const double perHop = 1.0 / M;
    const double sign = fsign;
    const double* packed = buf.fb.data();
    if (allPhases) {
        // The angles first, in a loop the compiler vectorises.
        double* __restrict phases = buf.ph.data();
        phases[0] = jsfx::sanitize(std::atan2(0.0, packed[0]) + 0.0 * t0);
        for (int bin = 1; bin <= inner; ++bin)
            phases[bin] = jsfx::sanitize(korvante::polarAngle(sign * packed[2 * bin + 1], packed[2 * bin]) +
                                         binFrequency * bin * t0);
        if (top == K) phases[K] = jsfx::sanitize(std::atan2(0.0, packed[1]) + binFrequency * K * t0);
    }

    // Magnitudes and unit phasors e^(i ph), the latter turned by e^(i w t0): one bin's turn
    // multiplied up bin by bin from 1.
    {
        const korvante::Phasors& turns =
            analysis_turns.prepare(1.0, std::polar(1.0, binFrequency * t0), 0, K);
        const double* turnRe = turns.re.data();
        const double* turnIm = turns.im.data();
        double* magnitudes = buf.mag.data();
        double* unitRe = analysis_phasor.re.data();
        double* unitIm = analysis_phasor.im.data();
        auto polar = [&](int bin, double re, double im) {
            korvante::storeBinPolar(korvante::binPolar(re, im, turnRe[bin], turnIm[bin]), bin, magnitudes, unitRe, unitIm);
        };
        polar(0, packed[0], 0.0);
        korvante::storeBinPolars(packed, sign, turnRe, turnIm, 1, inner, magnitudes, unitRe, unitIm);
        if (top == K) polar(K, packed[1], 0.0);
    }
    double largest = 0.0;
    for (int bin = 0; bin <= top; ++bin) largest = std::max(largest, double(buf.mag[bin]));
    mx = largest;

    if (allPhases) {
        // Instantaneous frequencies from the phase advance since the last frame.
        const double* __restrict phases = buf.ph.data();
        double* __restrict frequencies = buf.inst.data();
        double* __restrict previous = c.buf.pph.data();
        for (int bin = 0; bin <= top; ++bin) {
            const double w = binFrequency * bin;
            const double e = phases[bin] - previous[bin] - M * w;
            frequencies[bin] = jsfx::sanitize(princInLoop(e) * perHop + w);
            previous[bin] = phases[bin];
        }
    } else {
        double* __restrict frameRe = frame_bins.re.data();
        double* __restrict frameIm = frame_bins.im.data();
        frameRe[0] = packed[0];
        frameIm[0] = 0.0;
        for (int bin = 1; bin <= inner; ++bin) {
            frameRe[bin] = packed[2 * bin];
            frameIm[bin] = sign * packed[2 * bin + 1];
        }
        if (top == K) {
            frameRe[K] = packed[1];
            frameIm[K] = 0.0;
        }
    }
}

// Local maxima above `threshold` among bins 2..min(kps, k - 4) + 1 go to pkl (count npk); every bin
// 0..ka is then owned by the nearest peak (a bin half-way belongs to the lower one).
void KORVANTE_Program::pv_peaks(Channel& c, double threshold) {
    const int K = sz.k;
    const int last = std::min(limited(c.kps, K), K - 4) + 1;
    const int count = korvante::findPeaks(buf.mag.data(), 2, last, threshold, buf.pkl.data());
    npk = count;
    if (count == 0) return;
    korvante::forEachOwnedBin(buf.pkl.data(), count, limited(c.ka, K), [&](int bin, int j) { buf.own[bin] = j; });
}

// Moves every peak's region by the peak's shift (R - 1) x its frequency, rounded to whole bins, and
// advances the region's phase rotation by the remainder over one hop; only source bins up to
// `limit` whose target stays below 0.45 n take part. Then synthesises into the accumulator and queue,
// turning the phases back from the analysis's time reference (the window centroid after a PG
// analysis), so that every voice made from one analysis keeps the engine's latency.
void KORVANTE_Program::pv_shift(Channel& c, double ratio, double limit, const Slots& rotation,
                                const Slots& accumulator, const Slots& queue) {
    const int N = sz.n;
    const int M = sz.m;
    const int K = sz.k;
    const int top = limited(c.ka, K);
    const int kept = clear_synthesis_spectrum();

    const int count = limited(npk, K);
    if (count > 0) {
        for (int j = 0; j < count; ++j) {
            const int p = limited(buf.pkl[j], K);
            buf.pks[j] = korvante::peakBinShift(ratio, buf.inst[p], N);
            buf.pkr[j] = rotation[p] + (ratio - 1.0) * buf.inst[p] * M;
            const double turn = buf.pkr[j];
            peak_phasor.set(j, {std::cos(turn), std::sin(turn)});
        }
        for (int bin = 0; bin <= top; ++bin) rotation[bin] = buf.pkr[limited(buf.own[bin], count - 1)];
        const korvante::ShiftedBins shift{.owner = buf.own.data(), .binShift = buf.pks.data(), .peaks = count,
                                          .top = top, .limit = limit, .last = kept, .ceiling = kShiftCeiling * N};
        // mag e^(i (ph + pkr)): the bin turned by its peak's rotation.
        korvante::shiftBins(shift, buf.yr, buf.yi, [&](int bin, int j) {
            return double(buf.mag[bin]) * analysis_phasor.at(bin) * peak_phasor.at(j);
        });
    } else {
        rotation.clear(top + 1);
    }
    pv_synth(c, analysis_t0, accumulator, queue);
}

// The highest bin the synthesis takes from yr/yi besides bin k: about 1.3 xfc.
int KORVANTE_Program::synthesis_top() const noexcept { return std::min(korvante::limited(ko, sz.k), sz.k - 1); }

// Clears the synthesis spectrum where pv_synth reads it: bins 0..synthesis_top() and bin k. Returns
// synthesis_top(): the shifts leave out targets above it, which nothing would read.
int KORVANTE_Program::clear_synthesis_spectrum() {
    const int top = synthesis_top();
    buf.yr.clear(top + 1);
    buf.yi.clear(top + 1);
    buf.yr[sz.k] = 0.0;
    buf.yi[sz.k] = 0.0;
    return top;
}

// Inverse transform of yr/yi (bins up to ko; phases referenced to time t0 are turned back), then
// overlap-add of the frame's last 2 m samples through the synthesis window. The first m finished
// samples go to the queue, which the channel reads from its start again.
void KORVANTE_Program::pv_synth(Channel& c, double t0, const Slots& accumulator, const Slots& queue) {
    const int N = sz.n;
    const int M = sz.m;
    const int K = sz.k;
    const int top = synthesis_top();
    // Every slot up to bin top is written below; the rest of the frame is cleared.
    buf.fb.part(2 * (top + 1), N - 2 * (top + 1)).clear(N - 2 * (top + 1));
    buf.fb[0] = buf.yr[0];
    buf.fb[1] = buf.yr[K];
    {
        // Bin o turns by -2 pi o t0 / n: one bin's turn multiplied up bin by bin (none when t0 is 0).
        const double* __restrict spectrumRe = buf.yr.data();
        const double* __restrict spectrumIm = buf.yi.data();
        double* __restrict frame = buf.fb.data();
        const double sign = fsign;
        if (t0 != 0.0) {
            const std::complex<double> perBin = std::polar(1.0, -kTwoPi * t0 / N);
            const korvante::Phasors& turns = synthesis_turns.prepare(perBin, perBin, 1, K);
            const double* __restrict turnRe = turns.re.data();
            const double* __restrict turnIm = turns.im.data();
            for (int o = 1; o <= top; ++o) {
                frame[2 * o] = jsfx::sanitize(turnRe[o] * spectrumRe[o] - turnIm[o] * spectrumIm[o]);
                frame[2 * o + 1] = jsfx::sanitize(sign * (turnRe[o] * spectrumIm[o] + turnIm[o] * spectrumRe[o]));
            }
        } else {
            for (int o = 1; o <= top; ++o) {
                frame[2 * o] = spectrumRe[o];
                frame[2 * o + 1] = jsfx::sanitize(sign * spectrumIm[o]);
            }
        }
    }
    inverse_transform(fb, N);

    const int tail = N - 2 * M;
    for (int u = 0; u < 2 * M; ++u) accumulator[u] += isc * buf.fb[tail + u] * buf.ws[tail + u];
    for (int u = 0; u < M; ++u) {
        queue[u] = accumulator[u];
        accumulator[u] = accumulator[u + M];
        accumulator[u + M] = 0.0;
    }
    c.oqi = 0;
}
