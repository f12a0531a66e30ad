// The PG engine: phase-gradient heap integration. Starting from the strongest bins, each bin's new
// phase is integrated either along time (from the same bin of the previous frame, at R times its
// frequency) or along frequency (from a neighbour of the current frame), so that the phases of a
// partial stay coherent without peak picking. The result is then moved by the peak-locked spectral
// shift and synthesised with phases referenced to the analysis window's centroid.
#include <cmath>

#include "effect/sound/dsp_math.h"
#include "effect/sound/korvante_program.h"
#include "effect/sound/memory_map.h"

using korvante::kTwoPi;
using korvante::limited;
using korvante::princ;

namespace {

constexpr int kMaxPasses = 1048576;

}  // namespace

void KORVANTE_Program::pghi_frame(Channel& c, double ratio) {
    const int N = sz.n;
    const int M = sz.m;
    const int K = sz.k;
    const int top = limited(c.ka, K);

    pv_analyze(c, cen);
    const double tol = std::max(mx * 1e-4, 1e-12);

    // Bins too weak or beyond the shift's limit take no part.
    int remaining = 0;
    for (int d = 0; d <= top + 1; ++d) {
        if (buf.mag[d] <= tol || d > kp) {
            buf.done[d] = 1.0;
            buf.pp[d] = 0.0;
        } else {
            buf.done[d] = 0.0;
            ++remaining;
        }
    }

    // Even keys: bins of the previous frame (time direction); odd keys: bins of this frame.
    hn = 0;
    for (int g = 0; g <= top; ++g)
        if (c.buf.magp[g] > tol && !jsfx::truth(buf.done[g])) heap_push(c.buf.magp[g], 2.0 * g);

    for (int pass = 0; remaining > 0 && pass < kMaxPasses; ++pass) {
        if (!(hn > 0)) {
            // A new island: start from its strongest bin with the analysis phase.
            int w = -1;
            for (int d = 0; d <= top; ++d)
                if (!jsfx::truth(buf.done[d]) && (w < 0 || buf.mag[d] > buf.mag[w])) w = d;
            if (w < 0) break;
            buf.pp[w] = buf.ph[w];
            buf.done[w] = 1.0;
            --remaining;
            heap_push(buf.mag[w], 2.0 * w + 1.0);
            continue;
        }
        const int key = limited(heap_pop(), 2 * K + 3);
        const int bin = key >> 1;
        if (key & 1) {
            for (const int nb : {bin + 1, bin - 1}) {
                if (nb < 0 || nb > K || nb > top + 1 || jsfx::truth(buf.done[nb])) continue;
                buf.pp[nb] = buf.pp[bin] + princ(buf.ph[nb] - buf.ph[bin]);
                buf.done[nb] = 1.0;
                --remaining;
                heap_push(buf.mag[nb], 2.0 * nb + 1.0);
            }
        } else if (!jsfx::truth(buf.done[bin])) {
            buf.pp[bin] = c.buf.ppv[bin] + (ratio * buf.inst[bin] + c.buf.tgp[bin]) * M / 2.0;
            buf.done[bin] = 1.0;
            --remaining;
            heap_push(buf.mag[bin], 2.0 * bin + 1.0);
        }
    }

    // Spectral shift of the integrated phases.
    pv_peaks(c, 0.0);
    buf.yr.clear(K + 1);
    buf.yi.clear(K + 1);
    const int count = limited(npk, K);
    if (count > 0) {
        for (int j = 0; j < count; ++j)
            buf.pks[j] = std::floor((ratio - 1.0) * buf.inst[limited(buf.pkl[j], K)] * N / kTwoPi + 0.5);
        for (int p = 0; p <= top; ++p) {
            const double target = p + buf.pks[limited(buf.own[p], count - 1)];
            if (p <= kp && target >= 0.0 && target <= K && target < 0.45 * N) {
                const int t = static_cast<int>(target);
                buf.yr[t] += buf.mag[p] * std::cos(buf.pp[p]);
                buf.yi[t] += buf.mag[p] * std::sin(buf.pp[p]);
            }
        }
    }

    // This frame becomes the previous one.
    for (int t = 0; t <= top; ++t) {
        c.buf.ppv[t] = princ(buf.pp[t]);
        c.buf.tgp[t] = ratio * buf.inst[t];
        c.buf.magp[t] = buf.mag[t];
    }
    pv_synth(c, cen, c.buf.ola, c.buf.oq);
}

// Max-heap in array form: priorities in hv, keys in hk, size hn.
void KORVANTE_Program::heap_push(double priority, double key) {
    int i = limited(hn, korvante::map::kHeapCapacity);
    if (i >= korvante::map::kHeapCapacity) return;
    hn = i + 1;
    buf.hv[i] = priority;
    buf.hk[i] = key;
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (!(buf.hv[parent] < priority)) break;
        buf.hv[i] = buf.hv[parent];
        buf.hk[i] = buf.hk[parent];
        buf.hv[parent] = priority;
        buf.hk[parent] = key;
        i = parent;
    }
}

double KORVANTE_Program::heap_pop() {
    const int size = limited(hn, korvante::map::kHeapCapacity);
    if (size == 0) return 0.0;
    const double key = buf.hk[0];
    const int last = size - 1;
    hn = last;
    buf.hv[0] = buf.hv[last];
    buf.hk[0] = buf.hk[last];
    for (int i = 0;;) {
        int best = i;
        const int l = 2 * i + 1;
        const int r = 2 * i + 2;
        if (l < last && buf.hv[l] > buf.hv[best]) best = l;
        if (r < last && buf.hv[r] > buf.hv[best]) best = r;
        if (best == i) break;
        const double v = buf.hv[i];
        const double q = buf.hk[i];
        buf.hv[i] = buf.hv[best];
        buf.hk[i] = buf.hk[best];
        buf.hv[best] = v;
        buf.hk[best] = q;
        i = best;
    }
    return key;
}
