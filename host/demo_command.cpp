// korvante demo [DIR]: needs no input. Synthesises a plucked-string riff, renders it through the
// module with a few pedal settings and says what pitch each result carries.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "host/audio_file.h"
#include "host/commands.h"
#include "host/offline_render.h"
#include "host/pitch_estimate.h"
#include "host/pluck.h"
#include "platform/paths.h"

namespace korvante::host {

namespace {

struct DemoSetting {
    const char* file;
    std::vector<const char*> assignments;
};

const DemoSetting kSettings[] = {
    {"clean.wav", {"Pitch=0"}},
    {"drop-d.wav", {"Pitch=-2"}},
    {"octave-down.wav", {"Mode=Oct", "Octave=-50"}},
    {"sub-octave.wav", {"Mode=Oct", "Octave=-100"}},
    {"fifth-up-studio.wav", {"Engine=Studio", "Pitch=7"}},
};

double peakDb(const Audio& a) {
    double peak = 0;
    for (const auto& c : a.channels)
        for (double v : c) peak = std::max(peak, std::fabs(v));
    return peak > 0 ? 20 * std::log10(peak) : -INFINITY;
}

// The pitch of the first note's steady part (from 0.15 s, 0.25 s long).
std::string heard(const Audio& a) {
    const auto start = static_cast<std::size_t>(0.15 * a.sampleRate);
    const auto length = static_cast<std::size_t>(0.25 * a.sampleRate);
    if (a.frames() < start + length) return "nothing";
    const auto f = estimatePitch(std::span<const double>(a.channels[0]).subspan(start, length), a.sampleRate);
    if (!f) return "no clear pitch";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f Hz (%s)", *f, noteName(*f).c_str());
    return text;
}

// Refuses a DIR that holds anything but the files an earlier demo wrote, and names the ones that
// will be replaced.
bool checkDemoFolder(const std::filesystem::path& dir, std::string& replaced, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return true;
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "it is not a folder";
        return false;
    }
    std::vector<std::string> names = {"riff.wav"};
    for (const auto& setting : kSettings) names.emplace_back(setting.file);
    std::filesystem::directory_iterator entries(dir, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    std::string others;
    for (const auto& entry : entries) {
        const std::string name = platform::utf8FromPath(entry.path().filename());
        const bool ours = std::find(names.begin(), names.end(), name) != names.end() && entry.is_regular_file(ec);
        std::string& list = ours ? replaced : others;
        list += (list.empty() ? "" : ", ") + name;
    }
    if (!others.empty()) {
        error = "the folder holds other files (" + others + "); name an empty or new folder";
        return false;
    }
    return true;
}

}  // namespace

int demoCommand(const Arguments& arguments) {
    Arguments args = arguments;
    const std::string modulePath = takeModuleOption(args);
    for (const auto& a : args) {
        if (a.empty()) return usageError("demo", "an empty folder name");
        if (a.starts_with("-")) return usageError("demo", "unknown option '" + a + "'");
    }
    if (args.size() > 1) return usageError("demo", usageOf("demo"));
    const std::string dirName = args.empty() ? "korvante-demo" : args[0];
    const std::filesystem::path dir = platform::pathFromUtf8(dirName);
    std::string replaced, error;
    if (!checkDemoFolder(dir, replaced, error)) return failure("demo", dirName + ": " + error);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return failure("demo", dirName + ": " + ec.message());
    if (!replaced.empty()) std::printf("replacing the earlier demo's %s in %s\n", replaced.c_str(), dirName.c_str());

    constexpr double kRate = 48000;
    Audio riff;
    riff.sampleRate = kRate;
    const auto mono = pluckRiff({{82.41, 0.6}, {98.00, 0.4}, {110.00, 0.4}, {82.41, 0.4}, {123.47, 0.4},
                                 {110.00, 0.4}, {146.83, 0.8}},
                                kRate, /*peak=*/0.25);  // -12 dBFS, a guitar's level into an interface
    riff.channels = {mono, mono};
    if (!writeAudio(dir / "riff.wav", riff, error)) return failure("demo", "riff.wav: " + error);
    std::printf("%-22s %-28s input: %s\n", "riff.wav", "(synthesised)", heard(riff).c_str());

    auto module = Module::load(modulePath, error);
    if (!module) {
        std::fprintf(stderr, "korvante demo: %s: %s\n", modulePath.c_str(), error.c_str());
        return 1;
    }
    for (const auto& setting : kSettings) {
        // A fresh instance per setting, as a new insert on a track would be.
        auto plugin = Plugin::create(*module, error);
        if (!plugin || !plugin->controller()) {
            std::fprintf(stderr, "korvante demo: %s\n", plugin ? "no controller" : error.c_str());
            return 1;
        }
        RenderOptions options;
        std::string label;
        for (const char* a : setting.assignments) {
            auto s = resolveSetting(*plugin->controller(), a, error);
            if (!s) {
                std::fprintf(stderr, "korvante demo: %s\n", error.c_str());
                return 1;
            }
            options.settings.push_back(*s);
            if (!label.empty()) label += ' ';
            label += a;
        }
        RenderResult result;
        if (!renderOffline(*plugin, riff, options, result, error) || !writeAudio(dir / setting.file, result.audio, error)) {
            std::fprintf(stderr, "korvante demo: %s: %s\n", setting.file, error.c_str());
            return 1;
        }
        std::printf("%-22s %-28s latency %5u, peak %6.1f dBFS, heard %s\n", setting.file, label.c_str(), result.latency,
                    peakDb(result.audio), heard(result.audio).c_str());
    }
    std::printf("wrote %zu files to %s\n", std::size(kSettings) + 1, dirName.c_str());
    return 0;
}

}  // namespace korvante::host
