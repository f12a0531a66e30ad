// The pitch effect's cost: one second of stereo guitar-like input per iteration through the program
// runner, at 48 kHz in blocks of 512 and, for the cases named "96k64", at 96 kHz in blocks of 64 (a
// live rig's setting: transforms twice as long, ten times as many blocks). The counter core_percent
// is the CPU time per second of audio as a percentage of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "runtime/program_runner.h"

namespace {

// Sample rate and block length of a case.
struct Setting {
    int rate;
    int block;
};
constexpr Setting kStudio{48000, 512};
constexpr Setting kLiveRig{96000, 64};

// One second of plucked notes with ten harmonics each and a little noise, a new note every quarter
// second.
std::vector<double> guitar(double root, unsigned seed, int rate) {
    std::vector<double> s(static_cast<std::size_t>(rate));
    for (int i = 0; i < rate; ++i) {
        const int note = i / (rate / 4);
        const double f = root * std::pow(2.0, (note * 5 % 12) / 12.0);
        const double t = (i % (rate / 4)) / static_cast<double>(rate);
        double v = 0.0;
        for (int h = 1; h <= 10; ++h) v += std::sin(2.0 * std::numbers::pi * f * h * t) / h;
        seed = seed * 1664525u + 1013904223u;
        s[static_cast<std::size_t>(i)] = 0.3 * v * std::exp(-3.0 * t) + 1e-3 * (static_cast<double>(seed >> 8) / 16777216.0 - 0.5);
    }
    return s;
}

void processSecond(benchmark::State& state, Setting setting, int engine, double pitch, bool octave, bool harmony = false) {
    const int second = setting.rate;
    const int block = setting.block;
    jsfx::ProgramRunner runner(korvante::createProgram(), &korvante::descriptor());
    runner.setRate(setting.rate, block);
    runner.setSlider(korvante::kEngine, engine);
    runner.setSlider(korvante::kPitch, pitch);
    runner.setSlider(korvante::kMode, octave ? 1 : 0);
    runner.setSlider(korvante::kOctave, octave ? -60 : 0);
    // Three voices in the default key (E major): a third and a fifth up, a fourth down.
    runner.setSlider(korvante::kHarmony, harmony ? 1 : 0);
    runner.setSlider(korvante::kVoice1, 4);
    runner.setSlider(korvante::kVoice2, 7);
    runner.setSlider(korvante::kVoice3, -5);
    const std::vector<double> left = guitar(110.0, 1, second), right = guitar(164.8, 2, second);
    std::vector<double> outLeft(left.size()), outRight(right.size());
    auto run = [&] {
        for (int pos = 0; pos < second; pos += block) {
            const double* in[2] = {left.data() + pos, right.data() + pos};
            double* out[2] = {outLeft.data() + pos, outRight.data() + pos};
            runner.processBlock(in, 2, out, 2, std::min(block, second - pos), nullptr, nullptr);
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

const char* engineName(std::int64_t engine) {
    return engine == 0 ? "LD" : engine == 1 ? "LD0" : engine == 2 ? "PG" : "Studio";
}

void BM_Tune(benchmark::State& state) {
    processSecond(state, kStudio, static_cast<int>(state.range(0)), static_cast<double>(state.range(1)), false);
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_Tune)->ArgNames({"engine", "pitch"})->ArgsProduct({{0, 1, 2, 3}, {-12, 7}})->Unit(benchmark::kMillisecond);

void BM_Tune96k64(benchmark::State& state) {
    processSecond(state, kLiveRig, static_cast<int>(state.range(0)), static_cast<double>(state.range(1)), false);
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_Tune96k64)->ArgNames({"engine", "pitch"})->ArgsProduct({{0, 1, 2, 3}, {-12, 7}})->Unit(benchmark::kMillisecond);

void BM_OctaveLD(benchmark::State& state) { processSecond(state, kStudio, 0, static_cast<double>(state.range(0)), true); }
BENCHMARK(BM_OctaveLD)->ArgName("pitch")->Arg(-5)->Arg(0)->Unit(benchmark::kMillisecond);

// LD with the octave and the three harmony voices following the notes: five spectral shifts per hop.
void BM_OctaveHarmonyLD(benchmark::State& state) {
    processSecond(state, kStudio, 0, static_cast<double>(state.range(0)), true, true);
}
BENCHMARK(BM_OctaveHarmonyLD)->ArgName("pitch")->Arg(-5)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OctaveHarmonyLD96k64(benchmark::State& state) {
    processSecond(state, kLiveRig, 0, static_cast<double>(state.range(0)), true, true);
}
BENCHMARK(BM_OctaveHarmonyLD96k64)->ArgName("pitch")->Arg(-5)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
