// korvante render: processes audio files through the module, block by block.
//   korvante render IN OUT [OPTIONS]
//   korvante render --out-dir DIR IN... [OPTIONS]
// Several inputs render one after another through one instance, reset between files.
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <set>

#include "host/audio_file.h"
#include "host/commands.h"
#include "host/offline_render.h"
#include "host/output_file.h"
#include "host/progress.h"
#include "host/state_file.h"
#include "platform/paths.h"

namespace korvante::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "render";

template <class T>
bool parseNumber(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

struct Job {
    std::string in, out;
};

// Renders one file; a reason on failure. Warnings go to stderr, the summary to stdout.
// `reset`: the plug-in has rendered another file before.
bool renderFile(Plugin& plugin, const Job& job, double rate, const RenderOptions& base, bool reset, std::string& error) {
    auto reader = AudioReader::open(platform::pathFromUtf8(job.in), error);
    if (!reader) {
        error = job.in + ": " + error;
        return false;
    }
    // The input's header is read; nothing is written before the output is created below.
    AudioFormat format = reader->format();
    if (format.channels > 2) {
        error = job.in + ": only mono and stereo files";
        return false;
    }
    if (rate > 0) format.sampleRate = rate;
    if (reset) resetPlugin(plugin, format.sampleRate, base.blockSize);
    auto writer = AudioWriter::create(platform::pathFromUtf8(job.out), format, error);
    if (!writer) {
        error = job.out + ": " + error;
        return false;
    }

    RenderOptions options = base;
    options.progress = terminalProgress(job.in);
    const std::int64_t claimed = format.frames;
    std::uint64_t read = 0;
    const FrameSource source = [&](double* out, std::size_t frames, std::string& why) -> std::int64_t {
        const std::int64_t got = reader->read(out, frames, why);
        if (got > 0) read += static_cast<std::uint64_t>(got);
        if (options.progress && claimed > 0)
            options.progress(std::min(1.0, static_cast<double>(read) / static_cast<double>(claimed)));
        return got;
    };
    bool writeFailed = false;
    const FrameSink sink = [&](const double* frames, std::size_t count, std::string& why) {
        writeFailed = !writer->write(frames, count, why);
        return !writeFailed;
    };
    RenderResult result;
    const bool rendered = renderStream(plugin, format.channels, format.sampleRate, source, sink, options, result, error);
    finishProgress(options.progress);
    if (!rendered) {
        // A failed write names the output; anything else (a read, the plug-in) the input.
        error = (writeFailed ? job.out : job.in) + ": " + error;
        return false;
    }
    if (!writer->finish(error)) {
        error = job.out + ": " + error;
        return false;
    }

    if (claimed >= 0 && read < static_cast<std::uint64_t>(claimed))
        std::fprintf(stderr, "korvante render: warning: %s: the header claims %" PRId64 " frames, the file holds %" PRIu64
                             "; rendered those\n", job.in.c_str(), claimed, read);
    if (writer->clippedSamples() > 0)
        std::fprintf(stderr, "korvante render: warning: %s: %" PRIu64 " samples clipped\n", job.out.c_str(),
                     writer->clippedSamples());
    // The summary goes to stdout, unless the audio does.
    std::FILE* summary = isStandardStream(platform::pathFromUtf8(job.out)) ? stderr : stdout;
    std::fprintf(summary, "%s: %" PRIu64 " frames, %d channel(s), %.0f Hz, latency %u samples%s\n", job.out.c_str(),
                 result.frames, format.channels, format.sampleRate, result.latency,
                 options.compensateLatency ? " (compensated)" : "");
    std::fflush(summary);
    return true;
}

// The first output that is one of the inputs (or the state file), by identity rather than spelling:
// "./a.wav", a hard link, a symbolic link and "x/../a.wav" are all the same file. Empty when none.
std::string outputThatIsAnInput(const std::vector<Job>& jobs, const std::string& stateFile) {
    std::vector<fs::path> inputs;
    for (const auto& job : jobs) inputs.push_back(platform::pathFromUtf8(job.in));
    if (!stateFile.empty()) inputs.push_back(platform::pathFromUtf8(stateFile));
    for (const auto& job : jobs) {
        const fs::path out = platform::pathFromUtf8(job.out);
        for (const auto& in : inputs) {
            std::error_code ec;  // a path where nothing is yet is no input
            if (!isStandardStream(out) && !isStandardStream(in) && fs::equivalent(out, in, ec) && !ec)
                return job.out;
        }
    }
    return {};
}

}  // namespace

int renderCommand(const Arguments& arguments) {
    Arguments args = arguments;
    const std::string modulePath = takeModuleOption(args);
    std::vector<std::string> files, assignments;
    std::string outDir, stateFile, value, error;
    RenderOptions options;
    double rate = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--set" || a == "--block" || a == "--rate" || a == "--out-dir" || a == "--state";
        if (takesValue && !takeValue(args, i, value, error)) return usageError(kName, error);
        if (a == "--set") assignments.push_back(value);
        else if (a == "--out-dir") outDir = value;
        else if (a == "--state") stateFile = value;
        else if (a == "--block") {
            if (!parseNumber(value, options.blockSize) || options.blockSize < 1 || options.blockSize > 65536)
                return usageError(kName, "--block takes a whole number from 1 to 65536, not '" + value + "'");
        } else if (a == "--rate") {
            if (!parseNumber(value, rate) || !(rate >= 1000 && rate <= 768000))
                return usageError(kName, "--rate takes a sample rate from 1000 to 768000 Hz, not '" + value + "'");
        } else if (a == "--no-compensate") options.compensateLatency = false;
        else if (a.empty()) return usageError(kName, "an empty file name");
        else if (a[0] == '-' && a != "-") return usageError(kName, "unknown option '" + a + "'");
        else files.push_back(a);
    }

    std::vector<Job> jobs;
    if (outDir.empty()) {
        if (files.size() != 2) return usageError(kName, usageOf(kName));
        jobs.push_back({files[0], files[1]});
    } else {
        if (files.empty()) return usageError(kName, usageOf(kName));
        std::set<fs::path> outputs;
        for (const auto& in : files) {
            const fs::path name = platform::pathFromUtf8(in).filename();
            if (isStandardStream(name) || name.empty())
                return usageError(kName, "'" + in + "' names no file to render into --out-dir");
            const fs::path out = platform::pathFromUtf8(outDir) / name;
            if (!outputs.insert(out.lexically_normal()).second)
                return usageError(kName, "two inputs would both render to " + platform::utf8FromPath(out));
            jobs.push_back({in, platform::utf8FromPath(out)});
        }
    }
    // Before anything is read or written: every output names a format and replaces no input.
    for (const auto& job : jobs)
        if (!outputMajorFormat(platform::pathFromUtf8(job.out), error)) return usageError(kName, job.out + ": " + error);
    if (const std::string same = outputThatIsAnInput(jobs, stateFile); !same.empty())
        return usageError(kName, same + ": the output is one of the inputs; it would be lost");
    if (!outDir.empty()) {
        std::error_code ec;
        fs::create_directories(platform::pathFromUtf8(outDir), ec);
        if (ec) return failure(kName, outDir + ": " + ec.message());
    }

    auto module = Module::load(modulePath, error);
    if (!module) return failure(kName, modulePath + ": " + error);
    auto plugin = Plugin::create(*module, error);
    if (!plugin) return failure(kName, error);
    if (!stateFile.empty() && !restoreStateFile(*plugin, stateFile, error)) return failure(kName, error);
    for (const auto& assignment : assignments) {
        if (!plugin->controller()) return failure(kName, "the module has no controller to resolve --set");
        auto setting = resolveSetting(*plugin->controller(), assignment, error);
        if (!setting) return usageError(kName, error);
        options.settings.push_back(*setting);
    }

    int status = 0;
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        if (!renderFile(*plugin, jobs[k], rate, options, /*reset=*/k > 0, error)) {
            failure(kName, error);
            status = kExitFailure;
        }
    }
    return status;
}

}  // namespace korvante::host
