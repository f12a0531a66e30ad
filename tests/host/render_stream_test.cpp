// korvante render on streams and special outputs: FIFOs and devices written in place, links written
// through, piped input of any claimed length in flat memory, several files through one instance,
// headers that claim more than the file holds, and clipping.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/audio_file.h"
#include "host/host_run.h"
#include "host/wav_file.h"
#include "runtime/temp_dir.h"

namespace korvante::host {
namespace {

namespace fs = std::filesystem;
using test::HostRun;
using test::korvante;
using test::quote;
using test::runShell;

constexpr std::size_t kFrames = 48000;  // one second

class RenderStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvante-stream-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Audio signal(double amplitude, std::size_t frames = kFrames) {
        Audio a;
        a.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        a.channels.assign(2, std::vector<double>(frames));
        for (std::size_t i = 0; i < frames; ++i)
            a.channels[0][i] = a.channels[1][i] = amplitude * std::sin(0.05 * static_cast<double>(i));
        return a;
    }

    fs::path writeInput(const char* name, double amplitude = 0.3, std::size_t frames = kFrames) {
        std::string error;
        EXPECT_TRUE(writeAudio(dir / name, signal(amplitude, frames), error)) << error;
        return dir / name;
    }

    std::string bytesOf(const fs::path& p) { return jsfx::test::readFile(p); }

    // A WAV image whose RIFF and data sizes say `dataBytes`, whatever follows.
    std::string withDataSize(std::string wav, std::uint32_t dataBytes) {
        const auto put = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) wav[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        put(4, dataBytes > 0xFFFFFFFF - 36 ? 0xFFFFFFFF : dataBytes + 36);
        put(40, dataBytes);
        return wav;
    }

    std::string at(const char* name) const { return quote((dir / name).string()); }

    fs::path dir;
};

// The FIFO stays a FIFO and a reader at its other end receives the whole render as a WAV stream.
TEST_F(RenderStreamTest, FifoOutputStaysAFifoAndReceivesTheAudio) {
    writeInput("in.wav");
    const fs::path fifo = dir / "out.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened without blocking, so that a host that renamed something over the FIFO cannot hang us.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::atomic<bool> done{false};
    std::string received;
    std::thread reader([&] {
        char buffer[1 << 16];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 50);
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 && done) break;
        }
    });
    const HostRun run = korvante("render " + at("in.wav") + " " + at("out.wav"));
    done = true;
    reader.join();
    ::close(fd);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo))) << "the FIFO was replaced";
    EXPECT_FALSE(fs::exists(dir / "out.wav.part"));
    std::string error;
    const auto audio = decodeWav(received, error);
    ASSERT_TRUE(audio) << error << " (" << received.size() << " bytes)";
    EXPECT_EQ(audio->frames(), kFrames);
    EXPECT_EQ(audio->channels.size(), 2u);
}

// A device is written in place and its write errors are reported: a private node of the "full"
// device (which refuses every write), never the system's own devices.
TEST_F(RenderStreamTest, DeviceOutputIsWrittenInPlaceAndItsErrorsReported) {
    writeInput("in.wav");
    const fs::path device = dir / "full.wav";
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot create a device node here";
    const HostRun run = korvante("render " + at("in.wav") + " " + at("full.wav"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device))) << "the device node was replaced";
    EXPECT_FALSE(fs::exists(dir / "full.wav.part"));
}

// An output that is a symbolic link is written through to its target; the link stays.
TEST_F(RenderStreamTest, SymlinkOutputIsWrittenThrough) {
    writeInput("in.wav");
    fs::create_directory(dir / "takes");
    std::ofstream(dir / "takes" / "target.wav") << "old";
    fs::create_symlink("takes/target.wav", dir / "link.wav");
    const HostRun run = korvante("render " + at("in.wav") + " " + at("link.wav"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
    std::string error;
    const auto audio = readAudio(dir / "takes" / "target.wav", error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->frames(), kFrames);
}

// Piped input is never sized from its header: a second of audio with a "length unknown" header, and
// a 4 KB file claiming two gigabytes, both render in little memory. Only the false claim is warned of.
TEST_F(RenderStreamTest, PipedInputRendersInFlatMemoryWhateverItsHeaderClaims) {
    const std::string wav = bytesOf(writeInput("in.wav"));
    std::ofstream(dir / "unknown.wav", std::ios::binary) << withDataSize(wav, 0xFFFFFFFF);
    std::ofstream(dir / "crafted.wav", std::ios::binary) << withDataSize(wav.substr(0, 4096), 0x7FFFFFC0);
    const struct {
        const char* name;
        std::size_t frames;
        bool warned;
    } cases[] = {{"unknown.wav", kFrames, false}, {"crafted.wav", (4096 - 44) / 4, true}};
    for (const auto& c : cases) {
        const HostRun run = runShell("cat " + at(c.name) + " | " + quote(KORVANTE_TEST_HOST) +
                                     " render /dev/stdin " + at("out.wav") + " --module " + quote(KORVANTE_TEST_BUNDLE));
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_LT(run.peakKilobytes, 100 * 1024) << c.name;
        EXPECT_EQ(run.output.find("the header claims") != std::string::npos, c.warned) << c.name << "\n" << run.output;
        std::string error;
        const auto audio = readAudio(dir / "out.wav", error);
        ASSERT_TRUE(audio) << error;
        EXPECT_EQ(audio->frames(), c.frames) << c.name;
    }
}

// A file cut short renders what it holds, with a warning; samples clipped in an integer output are
// counted.
TEST_F(RenderStreamTest, WarnsOfShortFilesAndClipping) {
    const std::string wav = bytesOf(writeInput("in.wav"));
    std::ofstream(dir / "short.wav", std::ios::binary) << wav.substr(0, wav.size() / 2);
    HostRun run = korvante("render " + at("short.wav") + " " + at("out.wav"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("short.wav: the header claims 48000 frames, the file holds 23994"), std::string::npos)
        << run.output;

    writeInput("loud.wav", 1.0);  // full scale: the pitch shifter's output overshoots it
    run = korvante("render " + at("loud.wav") + " " + at("loud-out.wav") + " --set Pitch=-2");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("samples clipped"), std::string::npos) << run.output;
    run = korvante("render " + at("in.wav") + " " + at("quiet-out.wav"));
    EXPECT_EQ(run.output.find("clipped"), std::string::npos) << run.output;
}

// Several inputs render one after another through one instance that is reset between files: each
// output is what a render of that file alone gives, whatever came before.
TEST_F(RenderStreamTest, SeveralInputsRenderAsIfAlone) {
    writeInput("a.wav", 0.5, 30000);
    writeInput("b.wav", 0.1, 20000);
    HostRun run = korvante("render --out-dir " + at("batch") + " " + at("a.wav") + " " + at("b.wav") + " --set Pitch=-2");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("a.wav: 30000 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("b.wav: 20000 frames"), std::string::npos) << run.output;
    for (const char* name : {"a.wav", "b.wav"}) {
        run = korvante("render " + at(name) + " " + quote((dir / (std::string("alone-") + name)).string()) +
                       " --set Pitch=-2");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(bytesOf(dir / "batch" / name), bytesOf(dir / (std::string("alone-") + name))) << name;
    }
    // Two inputs of one name would overwrite each other.
    fs::create_directory(dir / "other");
    writeInput("other/a.wav");
    run = korvante("render --out-dir " + at("batch2") + " " + at("a.wav") + " " + at("other/a.wav"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_FALSE(fs::exists(dir / "batch2"));
}

}  // namespace
}  // namespace korvante::host
