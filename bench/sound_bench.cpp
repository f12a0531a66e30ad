// The pitch effect's cost: one second of 48 kHz stereo guitar-like input per iteration, in blocks of
// 512, through the program runner. The counter core_percent is the CPU time per second of audio as
// a percentage of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "runtime/program_runner.h"

namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 512;
constexpr int kSecond = 48000;

// Plucked notes with ten harmonics each and a little noise, a new note every quarter second.
std::vector<double> guitar(double root, unsigned seed) {
    std::vector<double> s(kSecond);
    for (int i = 0; i < kSecond; ++i) {
        const int note = i / (kSecond / 4);
        const double f = root * std::pow(2.0, (note * 5 % 12) / 12.0);
        const double t = (i % (kSecond / 4)) / kRate;
        double v = 0.0;
        for (int h = 1; h <= 10; ++h) v += std::sin(2.0 * std::numbers::pi * f * h * t) / h;
        seed = seed * 1664525u + 1013904223u;
        s[static_cast<std::size_t>(i)] = 0.3 * v * std::exp(-3.0 * t) + 1e-3 * (static_cast<double>(seed >> 8) / 16777216.0 - 0.5);
    }
    return s;
}

void processSecond(benchmark::State& state, int engine, double pitch, bool octave, bool harmony = false) {
    jsfx::ProgramRunner runner(korvante::createProgram(), &korvante::descriptor());
    runner.setRate(kRate, kBlock);
    runner.setSlider(korvante::kEngine, engine);
    runner.setSlider(korvante::kPitch, pitch);
    runner.setSlider(korvante::kMode, octave ? 1 : 0);
    runner.setSlider(korvante::kOctave, octave ? -60 : 0);
    // Three voices in the default key (E major): a third and a fifth up, a fourth down.
    runner.setSlider(korvante::kHarmony, harmony ? 1 : 0);
    runner.setSlider(korvante::kVoice1, 4);
    runner.setSlider(korvante::kVoice2, 7);
    runner.setSlider(korvante::kVoice3, -5);
    const std::vector<double> left = guitar(110.0, 1), right = guitar(164.8, 2);
    std::vector<double> outLeft(kSecond), outRight(kSecond);
    auto run = [&] {
        for (int pos = 0; pos < kSecond; pos += kBlock) {
            const double* in[2] = {left.data() + pos, right.data() + pos};
            double* out[2] = {outLeft.data() + pos, outRight.data() + pos};
            runner.processBlock(in, 2, out, 2, std::min(kBlock, kSecond - pos), nullptr, nullptr);
        }
    };
    run();  // past the initialisation and the engine's start
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    // CPU seconds per second of audio, in percent of one core.
    state.counters["core_percent"] =
        benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Tune(benchmark::State& state) {
    processSecond(state, static_cast<int>(state.range(0)), static_cast<double>(state.range(1)), false);
    state.SetLabel(std::string(state.range(0) == 0 ? "LD" : state.range(0) == 1 ? "LD0" : state.range(0) == 2 ? "PG" : "Studio"));
}
BENCHMARK(BM_Tune)->ArgNames({"engine", "pitch"})->ArgsProduct({{0, 1, 2, 3}, {-12, 7}})->Unit(benchmark::kMillisecond);

void BM_OctaveLD(benchmark::State& state) { processSecond(state, 0, static_cast<double>(state.range(0)), true); }
BENCHMARK(BM_OctaveLD)->ArgName("pitch")->Arg(-5)->Arg(0)->Unit(benchmark::kMillisecond);

// LD with the octave and the three harmony voices following the notes: five spectral shifts per hop.
void BM_OctaveHarmonyLD(benchmark::State& state) { processSecond(state, 0, static_cast<double>(state.range(0)), true, true); }
BENCHMARK(BM_OctaveHarmonyLD)->ArgName("pitch")->Arg(-5)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
