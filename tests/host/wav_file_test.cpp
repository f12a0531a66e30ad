// The built-in WAV reader and writer: exact file images, every encoding through a round trip,
// clipping, hostile files, wide file names and, where libsndfile is built in, agreement with it.
#include "host/wav_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "runtime/temp_dir.h"

#if KORVANTE_HOST_SNDFILE
#include <sndfile.h>
#endif

namespace korvante::host {
namespace {

using jsfx::test::readFile;
using jsfx::test::TempDir;
using jsfx::test::writeFile;

std::string le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

std::string chunk(std::string_view id, std::string_view body) {
    std::string out = std::string(id) + le(static_cast<std::uint32_t>(body.size()), 4) + std::string(body);
    if (body.size() & 1) out += '\0';
    return out;
}

std::string riff(std::string_view chunks) {
    return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + std::string(chunks);
}

std::string formatBody(int tag, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) + le(bits, 2);
}

// The fmt body of WAVE_FORMAT_EXTENSIBLE naming `tag` through the standard sub-format GUID.
std::string extensibleBody(int tag, int channels, int rate, int bits, bool goodGuid = true) {
    std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    if (!goodGuid) guidTail[13] = 0x72;
    return formatBody(0xFFFE, channels, rate, bits) + le(22, 2) + le(bits, 2) + le(3, 4) + le(tag, 2) + guidTail;
}

Audio stereo(std::vector<double> left, std::vector<double> right, int format, double rate = 48000) {
    Audio a;
    a.sampleRate = rate;
    a.format = format;
    a.channels = {std::move(left), std::move(right)};
    return a;
}

constexpr int kWav16 = wav::kMajorWav | wav::kPcm16;
constexpr int kWav24 = wav::kMajorWav | wav::kPcm24;
constexpr int kWav32 = wav::kMajorWav | wav::kPcm32;
constexpr int kWavFloat = wav::kMajorWav | wav::kFloat32;

TEST(WavFile, WritesTheCanonicalImage) {
    std::string error;
    const auto pcm = encodeWav(stereo({0.5, -1.0}, {-0.25, 0.0}, kWav16, 44100), error);
    ASSERT_TRUE(pcm) << error;
    const std::string samples = le(0x4000, 2) + le(0xE000, 2) + le(0x8000, 2) + le(0x0000, 2);
    EXPECT_EQ(*pcm, riff(chunk("fmt ", formatBody(1, 2, 44100, 16)) + chunk("data", samples)));

    // Integer PCM with an odd data size gets a pad byte; float gets a fact chunk with the frame count.
    Audio mono;
    mono.sampleRate = 8000;
    mono.format = kWav24;
    mono.channels = {{1.0 / 8388608}};
    EXPECT_EQ(*encodeWav(mono, error), riff(chunk("fmt ", formatBody(1, 1, 8000, 24)) + chunk("data", le(1, 3))));
    mono.format = kWavFloat;
    EXPECT_EQ(*encodeWav(mono, error), riff(chunk("fmt ", formatBody(3, 1, 8000, 32) + le(0, 2)) +
                                            chunk("fact", le(1, 4)) + chunk("data", le(0x34000000, 4))));

    mono.format = 0;  // no format given: 24-bit integer
    EXPECT_EQ(decodeWav(*encodeWav(mono, error), error)->format, kWav24);
}

TEST(WavFile, EveryEncodingRoundTripsWithinItsResolution) {
    struct Case {
        int format;
        double step;  // one least significant bit; 0 for float
    };
    const Case cases[] = {{kWav16, 1.0 / 32768}, {kWav24, 1.0 / 8388608}, {kWav32, 1.0 / 2147483648.0}, {kWavFloat, 0}};
    const std::vector<double> values = {0.0, 0.5, -0.5, -1.0, 0.123456789, -0.987654321, 1e-9, 0.999};
    for (const auto& c : cases) {
        for (std::size_t channels : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << c.format << std::dec << ", " << channels
                                            << " channel(s)");
            Audio in;
            in.sampleRate = 96000;
            in.format = c.format;
            for (std::size_t ch = 0; ch < channels; ++ch) {
                in.channels.push_back(values);
                if (ch) std::reverse(in.channels.back().begin(), in.channels.back().end());  // the channels stay apart
            }
            std::string error;
            const auto bytes = encodeWav(in, error);
            ASSERT_TRUE(bytes) << error;
            const auto out = decodeWav(*bytes, error);
            ASSERT_TRUE(out) << error;
            EXPECT_EQ(out->format, c.format);
            EXPECT_EQ(out->sampleRate, 96000);
            ASSERT_EQ(out->channels.size(), channels);
            for (std::size_t ch = 0; ch < channels; ++ch) {
                ASSERT_EQ(out->channels[ch].size(), values.size());
                for (std::size_t i = 0; i < values.size(); ++i) {
                    // Integers are cut to their width: less than one step away.
                    const double x = in.channels[ch][i];
                    const double tolerance = c.step ? c.step * 0.999 : std::abs(x) * 1e-7;
                    EXPECT_NEAR(out->channels[ch][i], x, tolerance) << "sample " << i;
                }
            }
        }
    }
}

TEST(WavFile, IntegerSamplesClipAtFullScale) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string error;
    for (int format : {kWav16, kWav24, kWav32}) {
        SCOPED_TRACE(format);
        const auto out = decodeWav(*encodeWav(stereo({1.0, 1.5, inf, nan}, {-1.0, -1.5, -inf, -0.0}, format), error), error);
        ASSERT_TRUE(out) << error;
        const double top = out->channels[0][0];
        EXPECT_LT(top, 1.0) << "+1.0 is one step past the largest code";
        EXPECT_GT(top, 0.9999);
        EXPECT_EQ(out->channels[0][1], top);
        EXPECT_EQ(out->channels[0][2], top);
        EXPECT_EQ(out->channels[0][3], 0.0) << "NaN is written as silence";
        EXPECT_EQ(out->channels[1][0], -1.0);
        EXPECT_EQ(out->channels[1][1], -1.0);
        EXPECT_EQ(out->channels[1][2], -1.0);
    }
    // Float keeps what it can hold; beyond its range it writes infinities.
    const auto f = decodeWav(*encodeWav(stereo({1.5, 1e300}, {-1e300, 0.25}, kWavFloat), error), error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->channels[0][0], 1.5);
    EXPECT_EQ(f->channels[0][1], inf);
    EXPECT_EQ(f->channels[1][0], -inf);
}

TEST(WavFile, ReadsChunksInAnyOrderAndExtensibleFormats) {
    std::string error;
    // An odd-sized chunk with its pad byte, and the data before the format.
    const std::string samples = le(0x400000, 3) + le(0xC00000, 3);
    const auto a = decodeWav(riff(chunk("LIST", "odd") + chunk("data", samples) +
                                  chunk("fmt ", formatBody(1, 2, 22050, 24))),
                             error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->sampleRate, 22050);
    EXPECT_EQ(a->channels[0], std::vector<double>{0.5});
    EXPECT_EQ(a->channels[1], std::vector<double>{-0.5});

    const auto b = decodeWav(riff(chunk("fmt ", extensibleBody(3, 1, 48000, 32)) + chunk("data", le(0x3E800000, 4))), error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->format, kWavFloat);
    EXPECT_EQ(b->channels[0], std::vector<double>{0.25});

    // Any channel count can be read; the caller decides what it takes.
    const auto c = decodeWav(riff(chunk("fmt ", formatBody(1, 6, 48000, 16)) + chunk("data", std::string(24, '\0'))), error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->channels.size(), 6u);
    EXPECT_EQ(c->frames(), 2u);
}

TEST(WavFile, AFileCutShortGivesTheWholeFramesThatAreThere) {
    std::string error;
    const std::string header = riff(chunk("fmt ", formatBody(1, 2, 48000, 16))) + "data" + le(4000, 4);
    const std::string frames = le(0x2000, 2) + le(0x1000, 2) + le(0x7FFF, 2);  // one frame and a half
    const auto a = decodeWav(header + frames, error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->frames(), 1u);
    EXPECT_EQ(a->channels[0][0], 0.25);
    EXPECT_EQ(a->channels[1][0], 0.125);
}

// The samples of `values` (exact in every encoding) as `bits`-wide integers or 32-bit floats.
std::string sampleBytes(const std::vector<double>& values, int tag, int bits) {
    std::string out;
    for (double x : values) {
        if (tag == 3) out += le(std::bit_cast<std::uint32_t>(static_cast<float>(x)), 4);
        else out += le(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::ldexp(x, bits - 1))), bits / 8);
    }
    return out;
}

// Files read from the disk block by block, whatever the chunks' order and sizes: the frames that are
// there, in blocks of any size, and the header's claim kept apart.
TEST(WavFile, StreamsFromAFileInBlocksWhateverTheLayout) {
    const std::vector<double> values = {0.5, -0.25, 0.125, -1.0, 0.0, 0.75, -0.5, 0.25, 0.375, -0.125};  // 5 frames
    struct Encoding {
        int tag, bits, format;
    };
    const Encoding encodings[] = {{1, 16, kWav16}, {1, 24, kWav24}, {1, 32, kWav32}, {3, 32, kWavFloat}};
    struct Layout {
        const char* what;
        std::string (*file)(const std::string& fmt, const std::string& data);
        std::int64_t claim;
    };
    const Layout layouts[] = {
        {"plain", [](const std::string& fmt, const std::string& data) { return riff(fmt + chunk("data", data)); }, 5},
        {"odd chunk, data before format",
         [](const std::string& fmt, const std::string& data) { return riff(chunk("LIST", "odd") + chunk("data", data) + fmt); }, 5},
        {"chunks after the data",
         [](const std::string& fmt, const std::string& data) {
             return riff(fmt + chunk("data", data) + chunk("LIST", std::string(64, 'x')));
         }, 5},
        {"size unknown, as stream writers leave it",
         [](const std::string& fmt, const std::string& data) { return riff(fmt) + "data" + le(0xFFFFFFFF, 4) + data; }, -1},
        {"cut short", [](const std::string& fmt, const std::string& data) {
             return riff(fmt) + "data" + le(4000, 4) + data + data.substr(0, 3);  // and part of a frame
         }, 0},
    };
    TempDir dir;
    for (const auto& e : encodings) {
        for (const auto& layout : layouts) {
            for (bool extensible : {false, true}) {
                SCOPED_TRACE(testing::Message() << layout.what << ", format 0x" << std::hex << e.format
                                                << (extensible ? ", extensible" : ""));
                const std::string fmt =
                    chunk("fmt ", extensible ? extensibleBody(e.tag, 2, 44100, e.bits) : formatBody(e.tag, 2, 44100, e.bits));
                const auto path = dir / "in.wav";
                writeFile(path, layout.file(fmt, sampleBytes(values, e.tag, e.bits)));
                std::string error;
                auto reader = openWavReader(path, error);
                ASSERT_TRUE(reader) << error;
                EXPECT_EQ(reader->format().format, e.format);
                EXPECT_EQ(reader->format().channels, 2);
                EXPECT_EQ(reader->format().sampleRate, 44100);
                EXPECT_EQ(reader->format().frames, layout.claim ? layout.claim : 4000 / (e.bits / 4));
                std::vector<double> got;
                double block[6];
                for (std::int64_t n; (n = reader->read(block, 3, error)) > 0;) got.insert(got.end(), block, block + 2 * n);
                EXPECT_EQ(got, values);
                EXPECT_EQ(reader->read(block, 3, error), 0) << "stays at the end";
            }
        }
    }
}

TEST(WavFile, AudioOfUnknownLengthBeforeTheFormatIsRefused) {
    // Its end cannot be found, so the format after it cannot be reached.
    std::string error;
    const auto bytes = riff("") + "data" + le(0xFFFFFFFF, 4) + std::string(8, '\0');
    EXPECT_FALSE(decodeWav(bytes + chunk("fmt ", formatBody(1, 2, 48000, 16)), error));
    EXPECT_NE(error.find("before its format"), std::string::npos) << error;
}

TEST(WavFile, RefusesWhatItCannotRead) {
    const std::string fmt16 = chunk("fmt ", formatBody(1, 2, 48000, 16));
    const std::string data = chunk("data", std::string(8, '\0'));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"RIFF only", "RIFF"},
        {"not WAVE", "RIFF" + le(4, 4) + "AVI "},
        {"no chunks", riff("")},
        {"no format", riff(data)},
        {"no data", riff(fmt16)},
        {"format too short", riff(chunk("fmt ", formatBody(1, 2, 48000, 16).substr(0, 14)) + data)},
        {"ADPCM", riff(chunk("fmt ", formatBody(2, 2, 48000, 4)) + data)},
        {"8-bit", riff(chunk("fmt ", formatBody(1, 2, 48000, 8)) + data)},
        {"64-bit float", riff(chunk("fmt ", formatBody(3, 2, 48000, 64)) + data)},
        {"no channels", riff(chunk("fmt ", formatBody(1, 0, 48000, 16)) + data)},
        {"rate 0", riff(chunk("fmt ", formatBody(1, 2, 0, 16)) + data)},
        {"block size not the frame size", riff(chunk("fmt ", le(1, 2) + le(2, 2) + le(48000, 4) + le(0, 4) + le(3, 2) + le(16, 2)) + data)},
        {"extensible, unknown GUID", riff(chunk("fmt ", extensibleBody(1, 2, 48000, 16, false)) + data)},
        {"extensible, short", riff(chunk("fmt ", extensibleBody(1, 2, 48000, 16).substr(0, 30)) + data)},
        {"chunk size past the end", riff("fmt " + le(0xFFFFFFF0u, 4) + formatBody(1, 2, 48000, 16))},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeWav(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(WavFile, RefusesWhatItCannotWrite) {
    struct Case {
        const char* what;
        Audio audio;
    };
    Audio three = stereo({0}, {0}, kWav16);
    three.channels.push_back({0});
    Audio none;
    const Case cases[] = {
        {"AIFF", stereo({0}, {0}, 0x020000 | wav::kPcm16)},
        {"8-bit", stereo({0}, {0}, wav::kMajorWav | 0x0001)},
        {"three channels", three},
        {"no channels", none},
        {"rate 0", stereo({0}, {0}, kWav16, 0)},
        {"rate NaN", stereo({0}, {0}, kWav16, std::numeric_limits<double>::quiet_NaN())},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(encodeWav(c.audio, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(WavFile, FilesWithNamesBeyondAsciiAreWrittenAndReadBack) {
    TempDir dir;
    const auto path = dir.path() / platform::pathFromUtf8("Gitarre \xC3\xBC \xD0\xB3\xD0\xB8\xD1\x82\xD0\xB0\xD1\x80\xD0\xB0.wav");
    std::string error;
    ASSERT_TRUE(writeWav(path, stereo({0.5}, {-0.5}, kWav16), error)) << error;
    ASSERT_TRUE(writeWav(path, stereo({0.25, 0.25}, {-0.25, -0.25}, kWav16), error)) << "replaces: " << error;
    const auto a = readWav(path, error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->channels[0], (std::vector<double>{0.25, 0.25}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file is left";

    EXPECT_FALSE(writeWav(dir.path() / "missing" / "x.wav", stereo({0}, {0}, kWav16), error));
    EXPECT_FALSE(readWav(dir.path() / "missing.wav", error));
    writeFile(dir.path() / "text.wav", "not audio");
    EXPECT_FALSE(readWav(dir.path() / "text.wav", error));
}

#if KORVANTE_HOST_SNDFILE
// The two layers are interchangeable: libsndfile reads our files to exactly our samples, and the same
// doubles written by either come out as the same samples.
TEST(WavFile, AgreesWithLibsndfile) {
    TempDir dir;
    std::vector<double> left = {0.0, 0.5, -0.75, 0.123456, -1.0, 0.9, 1.5, -1.5};
    for (int i = 0; i < 64; ++i) left.push_back(std::sin(i * 0.7) * 0.99);
    std::vector<double> right(left.rbegin(), left.rend());
    for (int format : {kWav16, kWav24, kWav32, kWavFloat}) {
        SCOPED_TRACE(format);
        std::string error;
        const auto ours = dir.path() / "ours.wav";
        ASSERT_TRUE(writeWav(ours, stereo(left, right, format, 44100), error)) << error;
        const auto oursBack = readWav(ours, error);
        ASSERT_TRUE(oursBack) << error;

        SF_INFO info{};
        SNDFILE* in = sf_open(ours.c_str(), SFM_READ, &info);
        ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format, format);
        EXPECT_EQ(info.samplerate, 44100);
        ASSERT_EQ(info.frames, static_cast<sf_count_t>(left.size()));
        std::vector<double> interleaved(left.size() * 2);
        sf_readf_double(in, interleaved.data(), info.frames);
        sf_close(in);
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(interleaved[2 * i], oursBack->channels[0][i]) << i;
            EXPECT_EQ(interleaved[2 * i + 1], oursBack->channels[1][i]) << i;
        }

        const auto theirs = dir.path() / "theirs.wav";
        SF_INFO out{};
        out.samplerate = 44100;
        out.channels = 2;
        out.format = format;
        SNDFILE* file = sf_open(theirs.c_str(), SFM_WRITE, &out);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // as the libsndfile layer writes
        for (std::size_t i = 0; i < left.size(); ++i) {
            interleaved[2 * i] = left[i];
            interleaved[2 * i + 1] = right[i];
        }
        sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(left.size()));
        sf_close(file);
        const auto theirsBack = readWav(theirs, error);
        ASSERT_TRUE(theirsBack) << error;
        EXPECT_EQ(theirsBack->format, format);
        EXPECT_EQ(theirsBack->sampleRate, 44100);
        EXPECT_EQ(theirsBack->channels, oursBack->channels);
    }
}
#endif

}  // namespace
}  // namespace korvante::host
