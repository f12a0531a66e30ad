// The PG engine: phase-gradient heap integration. Starting from the strongest bins, each bin's new
// phase is integrated either along time (from the same bin of the previous frame, at R times its
// frequency) or along frequency (from a neighbour of the current frame), so that the phases of a
// partial stay coherent without peak picking. The result is then moved by the peak-locked spectral
// shift and synthesised with phases referenced to the analysis window's centroid.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "effect/sound/dsp_math.h"
#include "effect/sound/korvante_program.h"
#include "effect/sound/memory_map.h"

using korvante::kTwoPi;
using korvante::limited;
using korvante::princ;

namespace {

constexpr int kMaxPasses = 1048576;

// The max-heap of pghi_frame in array form over the program's hv (priorities) and hk (keys). Both
// only ever receive copies of stored values (magnitudes and whole-number keys), which the store rule
// keeps as they are. On equal priorities the entry already in place stays above.
class FrameHeap {
public:
    FrameHeap(double* priorities, double* keys) noexcept : hv_(priorities), hk_(keys) {}
    int size() const noexcept { return size_; }

    // Dropped when the heap is full (it holds two entries per bin at most, fewer than its capacity).
    void push(double priority, double key) noexcept {
        if (size_ >= korvante::map::kHeapCapacity) return;
        int i = size_++;
        while (i > 0) {
            const int parent = (i - 1) / 2;
            if (!(hv_[parent] < priority)) break;
            hv_[i] = hv_[parent];
            hk_[i] = hk_[parent];
            i = parent;
        }
        hv_[i] = priority;
        hk_[i] = key;
    }

    // The key with the largest priority; the last entry then sifts down from the root: it goes below
    // the left child when that one is larger, then below the right child when that one is larger
    // still. Two levels are taken per round: the choices at both children are made alongside the
    // choice between them (they compare with the same sifted entry), and the choices are computed
    // without branches, which would be as good as random.
    double pop() noexcept {
        const double key = hk_[0];
        const int last = --size_;
        const double v = hv_[last];
        const double q = hk_[last];
        auto priority = [&](int j) { return j < last ? hv_[j] : -std::numeric_limits<double>::infinity(); };
        // The larger of node i's children when larger than v, else i itself.
        auto choose = [&](int i, double left, double right) {
            const int l = 2 * i + 1;
            const int best = pick(i, l, left > v);
            return pick(best, l + 1, right > std::max(v, left));
        };
        int i = 0;
        for (;;) {
            const int l = 2 * i + 1;
            if (l >= last) break;
            const int child = choose(i, hv_[l], priority(l + 1));
            const int belowLeft = choose(l, priority(2 * l + 1), priority(2 * l + 2));
            const int belowRight = choose(l + 1, priority(2 * l + 3), priority(2 * l + 4));
            if (child == i) break;
            moveUp(child, i);
            i = child;
            const int grandchild = child == l ? belowLeft : belowRight;
            if (grandchild == i) break;
            moveUp(grandchild, i);
            i = grandchild;
        }
        hv_[i] = v;
        hk_[i] = q;
        return key;
    }

private:
    static int pick(int current, int other, bool takeOther) noexcept {
        return current ^ ((current ^ other) & -static_cast<int>(takeOther));
    }
    void moveUp(int from, int to) noexcept {
        hv_[to] = hv_[from];
        hk_[to] = hk_[from];
    }

    double* hv_;
    double* hk_;
    int size_ = 0;
};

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
            integrated_phasor.set(d, 1.0);
        } else {
            buf.done[d] = 0.0;
            ++remaining;
        }
    }

    // Even keys: bins of the previous frame (time direction); odd keys: bins of this frame.
    FrameHeap heap(buf.hv.data(), buf.hk.data());
    for (int g = 0; g <= top; ++g)
        if (c.buf.magp[g] > tol && !jsfx::truth(buf.done[g])) heap.push(c.buf.magp[g], 2.0 * g);

    for (int pass = 0; remaining > 0 && pass < kMaxPasses; ++pass) {
        if (heap.size() == 0) {
            // A new island: start from its strongest bin with the analysis phase.
            int w = -1;
            for (int d = 0; d <= top; ++d)
                if (!jsfx::truth(buf.done[d]) && (w < 0 || buf.mag[d] > buf.mag[w])) w = d;
            if (w < 0) break;
            buf.pp[w] = buf.ph[w];
            integrated_phasor.set(w, analysis_phasor.at(w));
            buf.done[w] = 1.0;
            --remaining;
            heap.push(buf.mag[w], 2.0 * w + 1.0);
            continue;
        }
        const int key = std::clamp(static_cast<int>(heap.pop()), 0, 2 * K + 3);  // a key pushed above
        const int bin = key >> 1;
        if (key & 1) {
            for (const int nb : {bin + 1, bin - 1}) {
                if (nb < 0 || nb > K || nb > top + 1 || jsfx::truth(buf.done[nb])) continue;
                buf.pp[nb] = buf.pp[bin] + princ(buf.ph[nb] - buf.ph[bin]);
                // e^(i pp[nb]) = e^(i pp[bin]) e^(i ph[nb]) e^(-i ph[bin])
                integrated_phasor.set(nb, integrated_phasor.at(bin) * analysis_phasor.at(nb) *
                                              std::conj(analysis_phasor.at(bin)));
                buf.done[nb] = 1.0;
                --remaining;
                heap.push(buf.mag[nb], 2.0 * nb + 1.0);
            }
        } else if (!jsfx::truth(buf.done[bin])) {
            buf.pp[bin] = c.buf.ppv[bin] + (ratio * buf.inst[bin] + c.buf.tgp[bin]) * M / 2.0;
            const double phase = buf.pp[bin];
            integrated_phasor.set(bin, {std::cos(phase), std::sin(phase)});
            buf.done[bin] = 1.0;
            --remaining;
            heap.push(buf.mag[bin], 2.0 * bin + 1.0);
        }
    }

    hn = heap.size();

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
                const double magnitude = buf.mag[p];
                const std::complex<double> turned = magnitude * integrated_phasor.at(p);
                buf.yr[t] += turned.real();
                buf.yi[t] += turned.imag();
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
