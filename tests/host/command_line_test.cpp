// The korvante command line end to end: for each command line, the exit status (0 done, 1 failed at
// run time, 2 a command line it cannot take), what it says, and which files it leaves behind.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/host_run.h"
#include "runtime/temp_dir.h"

namespace korvante::host {
namespace {

namespace fs = std::filesystem;
using test::korvante;
using test::quote;
using test::runShell;

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvante-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeInput(const char* name, int format, std::size_t frames = 4800, double amplitude = 0.3) {
        Audio a;
        a.format = format;
        a.channels.assign(2, std::vector<double>(frames));
        for (std::size_t i = 0; i < frames; ++i)
            a.channels[0][i] = a.channels[1][i] = amplitude * std::sin(0.05 * static_cast<double>(i));
        std::string error;
        ASSERT_TRUE(writeAudio(dir / name, a, error)) << error;
    }

    // The names of the files in the folder.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }

    std::string at(const char* name) const { return quote((dir / name).string()); }

    fs::path dir;
};

TEST_F(CommandLineTest, ExitStatusMessageAndFilesLeftBehind) {
    writeInput("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeInput("in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    std::ofstream(dir / "garbage.wav") << "this is not audio";
    const std::set<std::string> inputs = {"in.wav", "in.flac", "garbage.wav"};
    const std::string in = at("in.wav"), out = at("out.wav");
    const struct {
        std::string args;
        int exitCode;
        const char* says;
        std::vector<std::string> created;  // files beside the inputs afterwards
    } cases[] = {
        // Values on the command line: a finite number in range or a value text, nothing else.
        {"render " + in + " " + out + " --set Pitch=1,5", 2, "'1,5' is no value of 'Pitch': a number from -15 to 15", {}},
        {"render " + in + " " + out + " --set Pitch=3abc", 2, "'3abc' is no value of 'Pitch'", {}},
        {"render " + in + " " + out + " --set Pitch=0x3", 2, "'0x3' is no value of 'Pitch'", {}},
        {"render " + in + " " + out + " --set Pitch=inf", 2, "'inf' is no value of 'Pitch'", {}},
        {"render " + in + " " + out + " --set Pitch=99", 2, "'99' is no value of 'Pitch'", {}},
        {"render " + in + " " + out + " --set Engine=7", 2, "in steps of 1, or one of LD, LD0, PG, Studio", {}},
        {"render " + in + " " + out + " --set Engine=1.5", 2, "'1.5' is no value of 'Engine'", {}},
        {"render " + in + " " + out + " --set Mode=Loud", 2, "or one of Tune, Oct", {}},
        {"render " + in + " " + out + " --set NoSuchThing=1", 2, "unknown parameter 'NoSuchThing'", {}},
        {"render " + in + " " + out + " --set Pitch=-2.5 --set engine=studio --set 5=1", 0, "latency", {"out.wav"}},
        // Options without their values, unknown options, wrong counts: usage errors everywhere.
        {"render " + in + " " + out + " --set", 2, "option '--set' needs a value", {}},
        {"render " + in + " " + out + " --block", 2, "option '--block' needs a value", {}},
        {"render " + in + " " + out + " --block 0", 2, "--block takes a whole number from 1 to 65536", {}},
        {"render " + in + " " + out + " --rate 12k", 2, "--rate takes a sample rate", {}},
        {"render " + in + " " + out + " --frobnicate", 2, "unknown option '--frobnicate'", {}},
        {"render " + in + " " + out + " --out-dir", 2, "option '--out-dir' needs a value", {}},
        {"render " + in, 2, "usage: korvante render IN OUT", {}},
        {"info extra", 2, "unexpected argument 'extra'", {}},
        {"info --verbose", 2, "unknown option '--verbose'", {}},
        {"state --save", 2, "option '--save' needs a value", {}},
        {"state --set Pitch=1,5", 2, "'1,5' is no value of 'Pitch'", {}},
        {"state --bogus", 2, "unknown option '--bogus'", {}},
        {"demo --bogus", 2, "unknown option '--bogus'", {}},
        {"moduleinfo a b", 2, "usage: korvante moduleinfo", {}},
        // Run-time failures.
        {"render " + at("missing.wav") + " " + out, 1, "missing.wav", {}},
        {"render " + at("garbage.wav") + " " + out, 1, "garbage.wav", {}},
        {"render " + in + " " + at("out.xyz"), 1, "unknown output format '.xyz'", {}},
        {"render " + in + " " + at("out"), 1, "the output has no extension", {}},
        {"render " + in + " " + at("no/such/folder/out.wav"), 1, "cannot write", {}},
        // The output's extension names its format.
        {"render " + at("in.flac") + " " + out, 0, "out.wav: 4800 frames", {"out.wav"}},
        {"render " + in + " " + at("out.flac"), 0, "out.flac: 4800 frames", {"out.flac"}},
        {"render " + in + " " + at("out.aiff"), 0, "out.aiff: 4800 frames", {"out.aiff"}},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(dir))
            if (!inputs.count(e.path().filename().string())) fs::remove_all(e.path());
        const auto run = korvante(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
        std::set<std::string> expected = inputs;
        expected.insert(c.created.begin(), c.created.end());
        EXPECT_EQ(files(), expected) << c.args;
    }
}

TEST_F(CommandLineTest, OutputFormatFollowsTheExtensionKeepingTheInputsEncoding) {
    writeInput("in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    writeInput("float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const struct {
        const char* in;
        const char* out;
        int format;
    } cases[] = {
        {"in.flac", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"in.flac", "b.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"float.wav", "c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},  // FLAC has no float samples
        {"float.wav", "d.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"float.wav", "e.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    };
    for (const auto& c : cases) {
        const auto run = korvante("render " + at(c.in) + " " + at(c.out));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        SF_INFO info{};
        SNDFILE* f = sf_open((dir / c.out).c_str(), SFM_READ, &info);
        ASSERT_TRUE(f) << c.out;
        sf_close(f);
        EXPECT_EQ(info.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.format) << c.out;
        EXPECT_EQ(info.frames, 4800) << c.out;
    }
}

// A relative module path without a directory names the file there, not a library on the loader's
// search path.
TEST_F(CommandLineTest, RelativeModulePathIsTheFileThere) {
    fs::copy_file(fs::path(KORVANTE_TEST_BUNDLE) / "Contents" / "x86_64-linux" / "KORVANTE.so", dir / "K.so");
    const auto run = runShell("cd " + quote(dir.string()) + " && " + quote(KORVANTE_TEST_HOST) + " info --module K.so");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("class \"KORVANTE\" (Audio Module Class)"), std::string::npos) << run.output;
}

// A save that fails (here: no file may grow past 0 bytes) leaves an existing file as it was and
// creates no file at a new path.
TEST_F(CommandLineTest, FailedStateSaveKeepsTheOldFile) {
    { std::ofstream(dir / "old.state") << "the previous state"; }
    const std::string limited = "ulimit -f 0; trap '' XFSZ; ";
    for (const char* target : {"old.state", "new.state"}) {
        const auto run = runShell(limited + quote(KORVANTE_TEST_HOST) + " state --set Pitch=-2 --save " + at(target) +
                                  " --module " + quote(KORVANTE_TEST_BUNDLE));
        EXPECT_EQ(run.exitCode, 1) << target << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
    }
    const std::string content = jsfx::test::readFile(dir / "old.state");
    EXPECT_EQ(content, "the previous state");
    EXPECT_EQ(files(), (std::set<std::string>{"old.state"}));
    // Without the limit the save replaces the file.
    const auto run = korvante("state --set Pitch=-2 --save " + at("old.state"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(fs::file_size(dir / "old.state"), content.size());
}

}  // namespace
}  // namespace korvante::host
