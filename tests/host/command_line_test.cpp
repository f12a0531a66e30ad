// The korvante command line end to end: for each command line, the exit status (0 done, 1 failed at
// run time, 2 a command line it cannot take), what it says, which files it leaves behind, and that
// it changes none of the files that were there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/audio_file.h"
#include "host/host_run.h"
#include "host/state_file.h"
#include "host/wav_file.h"
#include "runtime/temp_dir.h"
#include "shell/component_state.h"

namespace korvante::host {
namespace {

namespace fs = std::filesystem;
using test::HostRun;
using test::quote;
using test::runShell;

// What a file held: its bytes' hash, or for a large file its size (read whole, it would slow every
// case down).
std::size_t fingerprint(const fs::path& p) {
    if (fs::file_size(p) > (1u << 20)) return static_cast<std::size_t>(fs::file_size(p));
    return std::hash<std::string>{}(jsfx::test::readFile(p));
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvante-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeInput(const fs::path& name, int format, std::size_t frames = 4800, int channels = 2) {
        Audio a;
        a.format = format;
        a.channels.assign(static_cast<std::size_t>(channels), std::vector<double>(frames));
        for (auto& c : a.channels)
            for (std::size_t i = 0; i < frames; ++i) c[i] = 0.3 * std::sin(0.05 * static_cast<double>(i));
        std::string error;
        ASSERT_TRUE(writeAudio(dir / name, a, error)) << error;
    }

    // The names of the files in the folder.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }

    // Every file under the folder with its fingerprint.
    std::map<fs::path, std::size_t> tree() const {
        std::map<fs::path, std::size_t> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out[e.path()] = e.is_regular_file() ? fingerprint(e.path()) : 0;
        return out;
    }

    // Removes whatever is not in `keep`.
    void restore(const std::map<fs::path, std::size_t>& keep) const {
        std::vector<fs::path> extra;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (!keep.count(e.path())) extra.push_back(e.path());
        for (const auto& p : extra) fs::remove_all(p);
    }

    // "korvante ARGS --module BUNDLE" in the test's folder, with no display to open windows on;
    // `after` follows on the shell's line (a pipe).
    HostRun run(const std::string& args, const std::string& after = "") const {
        return runShell("env -u DISPLAY " + quote(KORVANTE_TEST_HOST) + " " + args + " --module " +
                            quote(KORVANTE_TEST_BUNDLE) + after,
                        dir);
    }

    std::string at(const char* name) const { return quote((dir / name).string()); }

    fs::path dir;
};

TEST_F(CommandLineTest, ExitStatusMessageAndFilesLeftBehind) {
    writeInput("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeInput("in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    writeInput("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0);
    writeInput("eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 480, 8);
    fs::create_directories(dir / "sub");
    writeInput("sub/s.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    fs::create_hard_link(dir / "in.wav", dir / "hard.wav");
    std::ofstream(dir / "garbage.wav") << "this is not audio";
    fs::create_directories(dir / "occupied");
    std::ofstream(dir / "occupied" / "notes.txt") << "a user's file";
    // 200 MB of zeros, without the disk space (a sparse file).
    { std::ofstream(dir / "big.state"); }
    fs::resize_file(dir / "big.state", 200u << 20);
    const auto inputs = tree();
    std::set<std::string> before = files();

    const std::string in = at("in.wav"), out = at("out.wav"), bundle = quote(KORVANTE_TEST_BUNDLE);
    const struct {
        std::string args;
        int exitCode;
        const char* says;
        std::vector<std::string> created;  // files beside the inputs afterwards
        std::string after = "";            // the rest of the shell's line
        std::string once = "";             // a path the message names once, not twice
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
        // Empty values name no file.
        {"state --save ''", 2, "option '--save' has an empty value", {}},
        {"state --load ''", 2, "option '--load' has an empty value", {}},
        {"moduleinfo ''", 2, "an empty file name", {}},
        {"render --out-dir '' " + in, 2, "option '--out-dir' has an empty value", {}},
        {"render " + in + " ''", 2, "an empty file name", {}},
        {"info --module ''", 2, "option '--module' has an empty value", {}},
        // The output's name: a format, or WAV where the output is written in place.
        {"render " + in + " " + at("out.xyz"), 2, "unknown output format '.xyz'", {}},
        {"render " + in + " " + at("out"), 2, "the output has no extension", {}},
        {"render " + in + " " + at("sub"), 2, "it is a folder", {}},
        {"render " + in + " /dev/null", 0, "/dev/null: 4800 frames", {}},
        {"render " + in + " -", 0, "RIFF", {}, " | head -c 4"},
        {"render " + in + " /dev/stdout", 0, "RIFF", {}, " | head -c 4"},
        // No output may be one of the inputs, however it is spelt.
        {"render " + in + " " + in, 2, "the output is one of the inputs", {}},
        {"render in.wav ./sub/../in.wav", 2, "the output is one of the inputs", {}},
        {"render " + in + " " + at("hard.wav"), 2, "the output is one of the inputs", {}},
        {"render --out-dir . in.wav in.flac", 2, "the output is one of the inputs", {}},
        {"render --out-dir sub sub/s.wav", 2, "the output is one of the inputs", {}},
        {"render --out-dir sub2 in.wav in.flac", 0, "sub2/in.flac: 4800 frames", {"sub2"}},
        // Run-time failures name the file once, and only files the user named.
        {"render " + at("missing.wav") + " " + out, 1, "missing.wav: no such file", {}, "", "missing.wav"},
        {"render " + at("garbage.wav") + " " + out, 1, "garbage.wav", {}, "", "garbage.wav"},
        {"render " + at("eight.wav") + " " + out, 1, "only mono and stereo", {}},
        {"render " + in + " " + at("no/such/folder/out.wav"), 1, "no/such/folder/out.wav: cannot", {}, "", "out.wav"},
        {"render " + in + " " + out + " --state sub", 1, "sub: it is a folder, not a state file", {}},
        {"state --load sub", 1, "sub: it is a folder, not a state file", {}},
        {"state --load missing.state", 1, "missing.state: no such file", {}},
        // A state file larger than any state is refused without reading it; a device is read only
        // as far as the largest state.
        {"state --load big.state", 1, "big.state: larger than any state the plug-in writes", {}},
        {"render " + in + " " + out + " --state /dev/zero", 1, "/dev/zero: larger than any state", {}},
        {"state --save no/such/folder/x.state", 1, "no/such/folder/x.state: its folder no/such/folder does not exist", {}},
        // The editor refuses its command line with status 2, and what it could not finish with before
        // it opens a window.
        {"editor --size 10x10x10", 2, "--size takes WIDTHxHEIGHT", {}},
        {"editor --size 0x100", 2, "--size takes WIDTHxHEIGHT", {}},
        {"editor --scale 1abc", 2, "--scale takes a display scale from 1 to 4", {}},
        {"editor --scale inf", 2, "--scale takes a display scale from 1 to 4", {}},
        {"editor --scale 8", 2, "--scale takes a display scale from 1 to 4", {}},
        {"editor --cycles many", 2, "--cycles takes a whole number", {}},
        {"editor --frobnicate", 2, "unknown option '--frobnicate'", {}},
        {"editor --input nope.wav", 1, "nope.wav: no such file", {}},
        {"editor --input " + at("eight.wav"), 1, "only mono and stereo", {}},
        {"editor --input " + at("empty.wav"), 1, "holds no audio", {}},
        {"editor --state sub", 1, "sub: it is a folder, not a state file", {}},
        {"editor --state no/such/folder/x.state", 1, "its folder no/such/folder does not exist", {}},
        // Help for every command, on --help, -h, "help" or "korvante help COMMAND"; the version.
        {"render --help", 0, "usage: korvante render IN OUT", {}},
        {"render -h", 0, "--no-compensate", {}},
        {"info --help", 0, "usage: korvante info", {}},
        {"demo --help", 0, "usage: korvante demo [DIR]", {}},
        {"state --help", 0, "usage: korvante state", {}},
        {"editor --help", 0, "usage: korvante editor", {}},
        {"moduleinfo --help", 0, "usage: korvante moduleinfo", {}},
        {"moduleinfo help", 0, "usage: korvante moduleinfo", {}},
        {"help render", 0, "usage: korvante render IN OUT", {}},
        {"help nosuch", 2, "no command 'nosuch'", {}},
        {"--version", 0, "korvante 1.", {}},
        // The demo writes into a folder of its own, never over a user's files.
        {"demo occupied", 1, "occupied: the folder holds other files (notes.txt)", {}},
        // The output formats.
        {"render " + at("in.flac") + " " + out, 0, "out.wav: 4800 frames", {"out.wav"}},
        {"render " + in + " " + at("out.flac"), 0, "out.flac: 4800 frames", {"out.flac"}},
        {"render " + in + " " + at("out.aiff"), 0, "out.aiff: 4800 frames", {"out.aiff"}},
    };
    for (const auto& c : cases) {
        restore(inputs);
        const auto result = run(c.args, c.after);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.args << "\n" << result.output;
        EXPECT_EQ(result.output.find(".part"), std::string::npos) << c.args << "\n" << result.output;
        if (!c.once.empty()) {
            const std::size_t first = result.output.find(c.once);
            EXPECT_NE(first, std::string::npos) << c.args << "\n" << result.output;
            EXPECT_EQ(result.output.find(c.once, first + 1), std::string::npos) << c.args << "\n" << result.output;
        }
        std::set<std::string> expected = before;
        expected.insert(c.created.begin(), c.created.end());
        EXPECT_EQ(files(), expected) << c.args;
        for (const auto& [path, print] : inputs)
            if (fs::is_regular_file(path)) {
                EXPECT_EQ(fingerprint(path), print) << c.args << ": " << path << " changed";
            }
    }
}

// Nothing is longer than the plug-in's largest state, as its state format bounds it.
TEST(StateFileBound, IsTheLargestStateTheFormatHolds) {
    EXPECT_EQ(kLargestStateBytes, 8 + 4 + 4 + jsfx::vst3::kMaxStateSliders * 12ull + 4 + jsfx::vst3::kMaxStatePayload + 4);
}

// A batch render of a folder into itself refuses before anything is written: every file keeps its
// bytes, and nothing is added.
TEST_F(CommandLineTest, BatchRenderIntoItsOwnFolderChangesNothing) {
    for (const char* name : {"a.wav", "b.wav", "c.flac"}) writeInput(name, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeInput("c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const auto before = tree();
    const auto result = run("render --out-dir . a.wav b.wav c.flac");
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("the output is one of the inputs"), std::string::npos) << result.output;
    EXPECT_EQ(tree(), before);
}

// An input with no frames gives an output with none, with the latency compensated or not.
TEST_F(CommandLineTest, EmptyInputGivesEmptyOutput) {
    writeInput("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0);
    for (const char* extra : {"", " --no-compensate"}) {
        const auto result = run("render empty.wav out.wav" + std::string(extra));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        SF_INFO info{};
        SNDFILE* f = sf_open((dir / "out.wav").c_str(), SFM_READ, &info);
        ASSERT_TRUE(f);
        sf_close(f);
        EXPECT_EQ(info.frames, 0) << extra;
    }
}

// The demo replaces only the files of an earlier demo, and says so.
TEST_F(CommandLineTest, DemoReplacesOnlyAnEarlierDemo) {
    auto result = run("demo");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(dir / "korvante-demo" / "riff.wav"));
    result = run("demo");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("replacing the earlier demo's"), std::string::npos) << result.output;
}

// Ctrl+C, SIGTERM or SIGHUP in the middle of a render: the temporary file goes, an existing output
// keeps its bytes, and the shell sees the signal.
TEST_F(CommandLineTest, InterruptedRenderLeavesNothingBehind) {
    // A WAV stream with no end: its header, then audio as long as the pipe is open.
    std::string error;
    const auto header = wavHeader(0, 2, 48000, std::nullopt, error);
    ASSERT_TRUE(header) << error;
    // A host that ends early makes writes fail, rather than end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        jsfx::test::writeFile(dir / "out.wav", "the previous render");
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(input[0], 0);
            ::close(input[0]);
            ::close(input[1]);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            // Whatever the test was started under (nohup, a background job), the signals reach the host.
            for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
            ::execl(KORVANTE_TEST_HOST, "korvante", "render", "/dev/stdin", "out.wav", "--module", KORVANTE_TEST_BUNDLE,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ASSERT_EQ(::write(input[1], header->data(), header->size()), static_cast<ssize_t>(header->size()));
        const std::string silence(48000 * 6, '\0');  // a second of 24-bit stereo
        // Audio flows until the render has written into its temporary file.
        bool started = false;
        for (int i = 0; i < 300 && !started; ++i) {
            ASSERT_EQ(::write(input[1], silence.data(), silence.size()), static_cast<ssize_t>(silence.size()));
            started = fs::exists(dir / "out.wav.part") && fs::file_size(dir / "out.wav.part") > 0;
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(started) << "the render never started writing";
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(input[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;
        EXPECT_FALSE(fs::exists(dir / "out.wav.part")) << "signal " << signal;
        EXPECT_EQ(jsfx::test::readFile(dir / "out.wav"), "the previous render") << "signal " << signal;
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
        const auto result = run("render " + at(c.in) + " " + at(c.out));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        SF_INFO info{};
        SNDFILE* f = sf_open((dir / c.out).c_str(), SFM_READ, &info);
        ASSERT_TRUE(f) << c.out;
        sf_close(f);
        EXPECT_EQ(info.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.format) << c.out;
        EXPECT_EQ(info.frames, 4800) << c.out;
    }
}

// The module as the user names it: a bundle with the slash shell completion leaves is the bundle; a
// module that cannot load is named once.
TEST_F(CommandLineTest, ModulePaths) {
    std::ofstream(dir / "garbage.so") << "this is no module";
    const std::string bundle = quote(std::string(KORVANTE_TEST_BUNDLE) + "/");
    const struct {
        std::string args;
        int exitCode;
        const char* says;
        const char* once;
    } cases[] = {
        {"info --module " + bundle, 0, "class \"KORVANTE\" (Audio Module Class)", "KORVANTE.vst3"},
        {"moduleinfo --module " + bundle, 0, "\"Name\": \"KORVANTE\"", "\"Factory Info\""},
        {"state --module " + bundle, 0, "which saves the same bytes", "state:"},
        {"info --module nope.vst3", 1, "nope.vst3: no such module", "nope.vst3"},
        {"render in.wav out.wav --module garbage.so", 1, "garbage.so: ", "garbage.so"},
        {"info --module " + at("garbage.so"), 1, "garbage.so: ", "garbage.so"},
    };
    for (const auto& c : cases) {
        const auto result = runShell(quote(KORVANTE_TEST_HOST) + " " + c.args, dir);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.args << "\n" << result.output;
        const std::size_t first = result.output.find(c.once);
        EXPECT_NE(first, std::string::npos) << c.args << "\n" << result.output;
        EXPECT_EQ(result.output.find(c.once, first + 1), std::string::npos) << c.args << "\n" << result.output;
    }
}

// A relative module path without a directory names the file there, not a library on the loader's
// search path.
TEST_F(CommandLineTest, RelativeModulePathIsTheFileThere) {
    fs::copy_file(fs::path(KORVANTE_TEST_BUNDLE) / "Contents" / "x86_64-linux" / "KORVANTE.so", dir / "K.so");
    const auto result = runShell(quote(KORVANTE_TEST_HOST) + " info --module K.so", dir);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("class \"KORVANTE\" (Audio Module Class)"), std::string::npos) << result.output;
}

// A save that fails (here: no file may grow past 0 bytes) leaves an existing file as it was and
// creates no file at a new path.
TEST_F(CommandLineTest, FailedStateSaveKeepsTheOldFile) {
    { std::ofstream(dir / "old.state") << "the previous state"; }
    const std::string limited = "ulimit -f 0; trap '' XFSZ; ";
    for (const char* target : {"old.state", "new.state"}) {
        const auto result = runShell(limited + quote(KORVANTE_TEST_HOST) + " state --set Pitch=-2 --save " + at(target) +
                                         " --module " + quote(KORVANTE_TEST_BUNDLE),
                                     dir);
        EXPECT_EQ(result.exitCode, 1) << target << "\n" << result.output;
        EXPECT_NE(result.output.find("cannot write"), std::string::npos) << result.output;
    }
    const std::string content = jsfx::test::readFile(dir / "old.state");
    EXPECT_EQ(content, "the previous state");
    EXPECT_EQ(files(), (std::set<std::string>{"old.state"}));
    // Without the limit the save replaces the file.
    const auto result = run("state --set Pitch=-2 --save " + at("old.state"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(fs::file_size(dir / "old.state"), content.size());
}

}  // namespace
}  // namespace korvante::host
