// End to end: the korvante host renders files through the built module.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <filesystem>
#include <string>

#include "host/audio_file.h"
#include "host/host_run.h"

namespace korvante::host {
namespace {

namespace fs = std::filesystem;

using test::HostRun;
using test::korvante;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvante-render-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const char* name, int channels, double rate, int format, std::size_t frames) {
        Audio a;
        a.sampleRate = rate;
        a.format = format;
        a.channels.assign(static_cast<std::size_t>(channels), std::vector<double>(frames));
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                a.channels[static_cast<std::size_t>(c)][i] = 0.3 * std::sin(0.01 * static_cast<double>(i) * (c + 1)) *
                                                              std::exp(-1e-4 * static_cast<double>(i % 20000));
        std::string error;
        EXPECT_TRUE(writeAudio(dir / name, a, error)) << error;
        return dir / name;
    }

    fs::path dir;
};

// The lag (in samples, -64..64) at which `out` best matches `in`.
int bestLag(const std::vector<double>& in, const std::vector<double>& out) {
    int best = 0;
    double bestScore = -1e300;
    for (int lag = -64; lag <= 64; ++lag) {
        double score = 0;
        for (std::size_t i = 2000; i + 2000 < in.size(); ++i) {
            const auto j = static_cast<std::ptrdiff_t>(i) + lag;
            score += in[i] * out[static_cast<std::size_t>(j)];
        }
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// The reported latency in the host's summary line.
unsigned reportedLatency(const std::string& output) {
    const auto at = output.find("latency ");
    return at == std::string::npos ? ~0u : static_cast<unsigned>(std::stoul(output.substr(at + 8)));
}

TEST_F(RenderTest, OutputKeepsLengthRateChannelsAndFormatAndLinesUp) {
    const struct {
        const char* name;
        int channels;
        double rate;
        int format;
    } cases[] = {
        {"mono.wav", 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"stereo.flac", 2, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"float.wav", 2, 96000, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    };
    for (const auto& c : cases) {
        const auto in = write(c.name, c.channels, c.rate, c.format, 30011);
        const auto out = dir / (std::string("out-") + c.name);
        const auto delayed = dir / (std::string("delayed-") + c.name);
        const HostRun run = korvante("render '" + in.string() + "' '" + out.string() + "' --block 333");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const HostRun kept = korvante("render '" + in.string() + "' '" + delayed.string() + "' --block 333 --no-compensate");
        ASSERT_EQ(kept.exitCode, 0) << kept.output;
        std::string error;
        auto a = readAudio(in, error);
        auto b = readAudio(out, error);
        auto d = readAudio(delayed, error);
        ASSERT_TRUE(a && b && d) << error;
        EXPECT_EQ(b->frames(), a->frames()) << c.name;
        EXPECT_EQ(b->channels.size(), a->channels.size()) << c.name;
        EXPECT_EQ(b->sampleRate, a->sampleRate) << c.name;
        EXPECT_EQ(b->format, a->format) << c.name;
        // Compensated, only the effect's own small filter delay remains (under 1 ms).
        EXPECT_LT(std::abs(bestLag(a->channels[0], b->channels[0])), c.rate / 1000) << c.name;
        // Without compensation the same output arrives exactly the reported latency later.
        const unsigned latency = reportedLatency(kept.output);
        ASSERT_LT(latency, b->frames()) << kept.output;
        for (std::size_t i = 0; i + latency < d->frames(); i += 97)
            ASSERT_EQ(d->channels[0][i + latency], b->channels[0][i]) << c.name << " frame " << i;
    }
}

}  // namespace
}  // namespace korvante::host
