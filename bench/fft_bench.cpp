// Forward plus inverse real FFT of the effect's transform sizes, ours and (when installed) FFTW's.
// Both loops end with the same scaling by 1/N so that the data stays bounded across iterations.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "runtime/fft.h"

#if defined(KORVANTE_BENCH_FFTW)
#include <fftw3.h>
#endif

namespace {

std::vector<double> noise(std::size_t count) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(count);
    for (double& x : v) x = dist(rng);
    return v;
}

void scale(double* data, std::size_t count, double factor) {
    for (std::size_t i = 0; i < count; ++i) data[i] *= factor;
}

// Forward and inverse transform; with `natural`, also the reordering into bin order and back, as the
// effect's spectral code does with every frame.
void runOurs(benchmark::State& state, jsfx::fft::Kernels kernels, bool natural) {
    const int bits = static_cast<int>(state.range(0));
    const std::size_t n = std::size_t{1} << bits;
    std::vector<double> data = noise(n);
    jsfx::fft::prepare();
    jsfx::fft::useKernels(kernels);
    for (auto _ : state) {
        jsfx::fft::forwardReal(data.data(), bits);
        if (natural) {
            jsfx::fft::permute(data.data(), bits - 1);
            jsfx::fft::ipermute(data.data(), bits - 1);
        }
        jsfx::fft::inverseReal(data.data(), bits);
        scale(data.data(), n, 1.0 / static_cast<double>(n));
        benchmark::DoNotOptimize(data.data());
    }
    jsfx::fft::useKernels(jsfx::fft::Kernels::Widest);
}

void BM_RealFftPair_Ours(benchmark::State& state) { runOurs(state, jsfx::fft::Kernels::Widest, false); }
void BM_RealFftPair_OursBaseline(benchmark::State& state) { runOurs(state, jsfx::fft::Kernels::Baseline, false); }
void BM_RealFftPairNaturalOrder_Ours(benchmark::State& state) { runOurs(state, jsfx::fft::Kernels::Widest, true); }
BENCHMARK(BM_RealFftPair_Ours)->Arg(13)->Arg(14);
BENCHMARK(BM_RealFftPair_OursBaseline)->Arg(13)->Arg(14);
BENCHMARK(BM_RealFftPairNaturalOrder_Ours)->Arg(13)->Arg(14);

#if defined(KORVANTE_BENCH_FFTW)
void BM_RealFftPair_Fftw(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const std::size_t n = std::size_t{1} << bits;
    double* data = fftw_alloc_real(n);
    fftw_complex* spectrum = fftw_alloc_complex(n / 2 + 1);
    const int size = static_cast<int>(n);
    fftw_plan forward = fftw_plan_dft_r2c_1d(size, data, spectrum, FFTW_MEASURE);
    fftw_plan inverse = fftw_plan_dft_c2r_1d(size, spectrum, data, FFTW_MEASURE);
    const std::vector<double> input = noise(n);  // planning overwrote the buffers
    for (std::size_t i = 0; i < n; ++i) data[i] = input[i];
    for (auto _ : state) {
        fftw_execute(forward);
        fftw_execute(inverse);
        scale(data, n, 1.0 / static_cast<double>(n));
        benchmark::DoNotOptimize(data);
    }
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
    fftw_free(spectrum);
    fftw_free(data);
}
BENCHMARK(BM_RealFftPair_Fftw)->Arg(13)->Arg(14);
#endif

}  // namespace
