#pragma once
// The KORVANTE program driven through the runtime's program runner, the way the plug-in's processor
// drives it: sliders by number, stereo blocks of audio, variables by name.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "runtime/program_runner.h"

namespace korvante::test {

struct Stereo {
    std::vector<double> left, right;
};

class SoundRig {
public:
    explicit SoundRig(double rate = 48000.0, int block = 512)
        : runner_(createProgram(), &descriptor()), block_(block) {
        runner_.setRate(rate, block);
    }

    void set(int slider, double value) { runner_.setSlider(slider, value); }
    void set(std::initializer_list<std::pair<int, double>> values) {
        for (const auto& [slider, value] : values) set(slider, value);
    }

    // The program's variable by name; fails the test when the program does not declare it.
    double& var(const std::string& name) {
        double* v = runner_.program().lookup(name);
        if (!v) throw std::runtime_error("no variable " + name);
        return *v;
    }

    // Processes the two channels in blocks of the rig's block length.
    Stereo process(const std::vector<double>& left, const std::vector<double>& right) {
        const std::size_t frames = std::min(left.size(), right.size());
        Stereo out{std::vector<double>(frames), std::vector<double>(frames)};
        for (std::size_t pos = 0; pos < frames; pos += static_cast<std::size_t>(block_)) {
            const int n = static_cast<int>(std::min(frames - pos, static_cast<std::size_t>(block_)));
            const double* in[2] = {left.data() + pos, right.data() + pos};
            double* o[2] = {out.left.data() + pos, out.right.data() + pos};
            runner_.processBlock(in, 2, o, 2, n, nullptr, nullptr);
        }
        return out;
    }
    Stereo process(const std::vector<double>& both) { return process(both, both); }

    jsfx::ProgramRunner& runner() { return runner_; }
    jsfx::Program& program() { return runner_.program(); }
    double rate() const { return runner_.sampleRate(); }

private:
    jsfx::ProgramRunner runner_;
    int block_;
};

inline std::vector<double> sine(double hz, double amplitude, std::size_t frames, double rate, double phase = 0.0) {
    std::vector<double> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate + phase);
    return s;
}

inline std::vector<double> silence(std::size_t frames) { return std::vector<double>(frames, 0.0); }

inline std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
    return a;
}

// Engines as slider 5 numbers them.
enum EngineId { kLD = 0, kLD0 = 1, kPG = 2, kStudio = 3 };
inline const char* engineName(int e) {
    static const char* const names[] = {"LD", "LD0", "PG", "Studio"};
    return names[e];
}

// Test-case names of tests parameterised by engine.
inline std::string engineCaseName(const testing::TestParamInfo<int>& param) { return engineName(param.param); }

}  // namespace korvante::test
