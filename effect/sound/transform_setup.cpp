// Transform set-up of the init section: calibration of the runtime's real transforms, the analysis
// and synthesis windows of the large transform with the analysis window's centroid, and the Studio
// window.
#include <cmath>
#include <numbers>

#include "effect/program/korvante_program.h"
#include "runtime/builtins_fft.h"

void KORVANTE_Program::forward_transform(double first, int length) {
    jsfx::builtin::fft_real(*this, first, length);
    jsfx::builtin::fft_permute(*this, first, length / 2);
}

void KORVANTE_Program::inverse_transform(double first, int length) {
    jsfx::builtin::fft_ipermute(*this, first, length / 2);
    jsfx::builtin::ifft_real(*this, first, length);
}

// fsign makes a sine's imaginary part negative whatever sign the transform uses; isc and iscs undo
// the gain of a forward transform followed by the inverse one.
void KORVANTE_Program::calibrate_transforms() {
    const int N = sz.n;
    for (int i = 0; i < N; ++i) buf.fb[i] = std::sin(two_pi * 4.0 * i / N);
    forward_transform(fb, N);
    fsign = buf.fb[9] >= 0.0 ? -1.0 : 1.0;  // imaginary part of bin 4

    buf.fb.clear(N);
    buf.fb[0] = 1.0;
    forward_transform(fb, N);
    inverse_transform(fb, N);
    isc = 1.0 / buf.fb[0];

    const int NS = sz.ns;
    buf.fs.clear(NS);
    buf.fs[0] = 1.0;
    forward_transform(fs, NS);
    inverse_transform(fs, NS);
    iscs = 1.0 / buf.fs[0];
}

// wa rises slowly over n - m samples and falls over the last m; ws is zero but for the last 2 m
// samples, where wa x ws is a Hann window of length 2 m, so that frames a hop m apart add up to 1.
void KORVANTE_Program::compute_windows() {
    const int N = sz.n;
    const int M = sz.m;
    const int L = N - M;
    const int tailStart = N - 2 * M;
    auto hann = [&](int i) { return 0.5 - 0.5 * std::cos(two_pi * (i - tailStart) / (2.0 * M)); };

    for (int i = 0; i < N; ++i) {
        const double rise = 0.5 - 0.5 * std::cos(two_pi * i / (2.0 * L));
        buf.wa[i] = i < L ? std::sqrt(std::fabs(rise)) : std::sqrt(std::fabs(hann(i)));
    }
    for (int i = 0; i < N; ++i) {
        if (i < tailStart) buf.ws[i] = 0.0;
        else if (i < L) buf.ws[i] = hann(i) / std::max(double(buf.wa[i]), 1e-12);
        else buf.ws[i] = std::sqrt(std::fabs(hann(i)));
    }

    s0 = 0;
    s1 = 0;
    for (int i = 0; i < N; ++i) {
        const double power = buf.wa[i] * buf.wa[i];
        s0 += power;
        s1 += i * power;
    }
    cen = s1 / s0;

    const int NS = sz.ns;
    for (int i = 0; i < NS; ++i) buf.sw[i] = 0.5 - 0.5 * std::cos(two_pi * i / NS);
}
