// The PG engine: phase-gradient heap integration. Starting from the strongest bins, each bin's new
// phase is integrated either along time (from the same bin of the previous frame, at R times its
// frequency) or along frequency (from a neighbour of the current frame), so that the phases of a
// partial stay coherent without peak picking. The result is then moved by the peak-locked spectral
// shift and synthesised with phases referenced to the analysis window's centroid.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "effect/program/korvante_program.h"
#include "effect/sound/distinct_queue.h"
#include "effect/sound/dsp/dsp_math.h"
#include "effect/sound/dsp/peak_shift.h"
#include "effect/sound/dsp/polar.h"
#include "effect/sound/frame_heap.h"

using korvante::limited;
using korvante::princ;
using korvante::princInLoop;

namespace {

constexpr int kMaxPasses = 1048576;

// The bin of 0..top not yet settled with the largest magnitude, the first one on ties, or -1 when all
// are settled. As a scan that keeps the first open bin and moves on to every later one that is
// strictly larger: a first open bin whose magnitude is NaN therefore stays, later NaNs never win. The
// largest value is found first with four independent maxima and no branches; then the first open bin
// holding it.
int strongest_open_bin(const double* magnitudes, const double* settled, int top) noexcept {
    int first = 0;
    while (first <= top && settled[first] != 0.0) ++first;
    if (first > top) return -1;
    if (std::isnan(magnitudes[first])) return first;
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    double best[4] = {kNone, kNone, kNone, kNone};
    int d = first;
    for (; d + 3 <= top; d += 4) {
        for (int lane = 0; lane < 4; ++lane) {
            const double v = settled[d + lane] == 0.0 ? magnitudes[d + lane] : kNone;
            best[lane] = v > best[lane] ? v : best[lane];
        }
    }
    for (; d <= top; ++d) {
        const double v = settled[d] == 0.0 ? magnitudes[d] : kNone;
        best[0] = v > best[0] ? v : best[0];
    }
    const double strongest = std::max(std::max(best[0], best[1]), std::max(best[2], best[3]));
    for (d = first; d <= top; ++d)
        if (settled[d] == 0.0 && magnitudes[d] == strongest) return d;
    return first;  // not reached: the first open bin is a number, so the largest is held somewhere
}

}  // namespace

void KORVANTE_Program::pghi_frame(Channel& c, double ratio) {
    const int N = sz.n;
    const int M = sz.m;
    const int K = sz.k;
    const int top = limited(c.ka, K);

    pv_analyze(c, cen);
    const double tol = std::max(mx * 1e-4, 1e-12);

    // The frame's buffers, read directly; done flags are 0 or 1 for bins 0..top + 1 from here on.
    const double* magnitudes = buf.mag.data();
    const double* phases = buf.ph.data();
    const double* frequencies = buf.inst.data();
    const double* integrated = buf.pp.data();
    double* settled = buf.done.data();
    const double* lastPhases = c.buf.ppv.data();
    const double* lastFrequencies = c.buf.tgp.data();
    const double* lastMagnitudes = c.buf.magp.data();

    // Bins too weak or beyond the shift's limit take no part.
    int remaining = 0;
    for (int d = 0; d <= top + 1; ++d) {
        if (magnitudes[d] <= tol || d > kp) {
            settled[d] = 1.0;
            buf.pp[d] = 0.0;
            integrated_phasor.set(d, 1.0);
        } else {
            settled[d] = 0.0;
            ++remaining;
        }
    }

    // Even keys: bins of the previous frame (time direction); odd keys: bins of this frame. The
    // integration runs on any queue with push, pop and size.
    const int lastNeighbour = std::min(K, top + 1);
    auto integrate = [&](auto& queue) {
        // Marks bin `which` done with phase `phase` and its phasor, and queues it for its neighbours.
        auto settle = [&](int which, double phase, std::complex<double> phasor) {
            buf.pp[which] = phase;
            integrated_phasor.set(which, phasor);
            settled[which] = 1.0;
            --remaining;
            queue.push(magnitudes[which], 2 * which + 1);
        };
        for (int pass = 0; remaining > 0 && pass < kMaxPasses; ++pass) {
            if (queue.size() == 0) {
                // A new island: start from its strongest bin (the first one on ties) with the analysis
                // phase.
                const int w = strongest_open_bin(magnitudes, settled, top);
                if (w < 0) break;
                settle(w, phases[w], analysis_phasor.at(w));
                continue;
            }
            const int key = queue.pop();
            const int bin = key >> 1;
            if (key & 1) {
                for (const int nb : {bin + 1, bin - 1}) {
                    if (nb < 0 || nb > lastNeighbour || settled[nb] != 0.0) continue;
                    // e^(i pp[nb]) = e^(i pp[bin]) e^(i ph[nb]) e^(-i ph[bin])
                    settle(nb, integrated[bin] + princ(phases[nb] - phases[bin]),
                           integrated_phasor.at(bin) * analysis_phasor.at(nb) *
                               std::conj(analysis_phasor.at(bin)));
                }
            } else if (settled[bin] == 0.0) {
                const double phase =
                    jsfx::sanitize(lastPhases[bin] + (ratio * frequencies[bin] + lastFrequencies[bin]) * M / 2.0);
                const korvante::SinCos turn = korvante::sinCos(phase);
                settle(bin, phase, {turn.cos, turn.sin});
            }
        }
        return queue.size();
    };
    if (pg_distinct.prepare(magnitudes, lastMagnitudes, settled, tol, top)) {
        // The heap's pop order, without the heap; hv/hk are not used.
        hn = integrate(pg_distinct);
    } else {
        korvante::FrameHeap& heap = pg_heap;
        for (int g = 0; g <= top; ++g)
            if (lastMagnitudes[g] > tol && settled[g] == 0.0) heap.push(lastMagnitudes[g], 2 * g);
        integrate(heap);
        hn = heap.finish(buf.hv, buf.hk);
    }

    // Spectral shift of the integrated phases.
    pv_peaks(c, 0.0);
    const int kept = clear_synthesis_spectrum();
    const int count = limited(npk, K);
    if (count > 0) {
        for (int j = 0; j < count; ++j) buf.pks[j] = korvante::peakBinShift(ratio, buf.inst[limited(buf.pkl[j], K)], N);
        const korvante::ShiftedBins shift{.owner = buf.own.data(), .binShift = buf.pks.data(), .peaks = count,
                                          .top = top, .limit = kp, .last = kept, .ceiling = korvante::kShiftCeiling * N};
        korvante::shiftBins(shift, buf.yr, buf.yi,
                            [&](int bin, int) { return double(buf.mag[bin]) * integrated_phasor.at(bin); });
    }

    // This frame becomes the previous one, in loops the compiler vectorises.
    {
        const double* __restrict phasesNow = buf.pp.data();
        double* __restrict phasesKept = c.buf.ppv.data();
        for (int t = 0; t <= top; ++t) phasesKept[t] = jsfx::sanitize(princInLoop(phasesNow[t]));
        const double* __restrict frequenciesNow = buf.inst.data();
        double* __restrict frequenciesKept = c.buf.tgp.data();
        for (int t = 0; t <= top; ++t) frequenciesKept[t] = jsfx::sanitize(ratio * frequenciesNow[t]);
        std::copy_n(buf.mag.data(), top + 1, c.buf.magp.data());
    }
    pv_synth(c, cen, c.buf.ola, c.buf.oq);
}
