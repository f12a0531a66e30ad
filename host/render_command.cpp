// korvante render IN OUT: processes an audio file through the module.
#include <charconv>
#include <cstdio>

#include "host/audio_file.h"
#include "host/commands.h"
#include "host/offline_render.h"
#include "host/state_file.h"
#include "host/progress.h"
#include "platform/paths.h"

namespace korvante::host {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "korvante render: %s\n", message.c_str());
    return 1;
}

}  // namespace

int renderCommand(const Arguments& arguments) {
    Arguments args = arguments;
    const std::string modulePath = takeModuleOption(args);
    std::vector<std::string> files, assignments;
    std::string stateFile;
    RenderOptions options;
    double rate = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--set" && hasValue) assignments.push_back(args[++i]);
        else if (a == "--state" && hasValue) stateFile = args[++i];
        else if (a == "--block" && hasValue) {
            if (!parseNumber(args[++i], options.blockSize) || options.blockSize < 1 || options.blockSize > 65536)
                return fail("--block takes a whole number from 1 to 65536");
        } else if (a == "--rate" && hasValue) {
            if (!parseNumber(args[++i], rate) || !(rate >= 1000 && rate <= 768000))
                return fail("--rate takes a sample rate from 1000 to 768000 Hz");
        } else if (a == "--no-compensate") options.compensateLatency = false;
        else if (!a.empty() && a[0] == '-' && a != "-") return fail("unknown option '" + a + "'");
        else files.push_back(a);
    }
    if (files.size() != 2) return fail("usage: korvante render IN OUT [--set NAME=VALUE]... [--rate HZ] [--block N] [--no-compensate] [--module PATH]");

    std::string error;
    auto input = readAudio(platform::pathFromUtf8(files[0]), error);
    if (!input) return fail(files[0] + ": " + error);
    if (input->channels.empty() || input->channels.size() > 2) return fail(files[0] + ": only mono and stereo files");
    if (rate > 0) input->sampleRate = rate;

    auto module = Module::load(modulePath, error);
    if (!module) return fail(modulePath + ": " + error);
    auto plugin = Plugin::create(*module, error);
    if (!plugin) return fail(error);
    if (!stateFile.empty() && !restoreStateFile(*plugin, stateFile, error)) return fail(error);
    for (const auto& assignment : assignments) {
        if (!plugin->controller()) return fail("the module has no controller to resolve --set");
        auto setting = resolveSetting(*plugin->controller(), assignment, error);
        if (!setting) return fail(error);
        options.settings.push_back(*setting);
    }

    options.progress = terminalProgress("rendering");
    RenderResult result;
    const bool ok = renderOffline(*plugin, *input, options, result, error);
    finishProgress(options.progress);
    if (!ok) return fail(error);
    if (!writeAudio(platform::pathFromUtf8(files[1]), result.audio, error)) return fail(files[1] + ": " + error);
    std::printf("%s: %zu frames, %zu channel(s), %.0f Hz, latency %u samples%s\n", files[1].c_str(),
                result.audio.frames(), result.audio.channels.size(), result.audio.sampleRate, result.latency,
                options.compensateLatency ? " (compensated)" : "");
    return 0;
}

}  // namespace korvante::host
