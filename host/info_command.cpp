// korvante info: what a host learns about the module: factory, classes, buses, latency and tail,
// and the controller's parameters.
#include <cstdio>
#include <string>

#include "host/commands.h"
#include "host/plugin.h"

namespace korvante::host {

namespace {

const char* busTypeName(vst3abi::BusType t) { return t == vst3abi::kMain ? "main" : "aux"; }

void printBuses(const Plugin& plugin, vst3abi::MediaType type, const char* kind) {
    for (vst3abi::BusDirection dir : {vst3abi::kInput, vst3abi::kOutput}) {
        for (const auto& b : plugin.buses(type, dir))
            std::printf("  %s %s bus \"%s\": %d channels, %s%s\n", kind, dir == vst3abi::kInput ? "input" : "output",
                        b.name.c_str(), b.channelCount, busTypeName(b.busType),
                        (b.flags & vst3abi::BusInfo::kDefaultActive) ? ", active by default" : "");
    }
}

std::string utf8(const vst3abi::String128 text) {
    char buffer[512];
    vst3abi::toUtf8(text, 128, buffer, sizeof buffer);
    return buffer;
}

std::string flagNames(vst3abi::int32 flags) {
    using P = vst3abi::ParameterInfo;
    std::string out;
    for (const auto& [flag, name] : {std::pair{P::kCanAutomate, "automatable"}, std::pair{P::kIsList, "list"},
                                     std::pair{P::kIsBypass, "bypass"}, std::pair{P::kIsReadOnly, "read-only"},
                                     std::pair{P::kIsHidden, "hidden"}})
        if (flags & flag) {
            if (!out.empty()) out += ", ";
            out += name;
        }
    return out.empty() ? "none" : out;
}

// One line per parameter: id, title, unit, step count, default (normalised and as text), flags.
void printParameters(vst3abi::IEditController* controller) {
    const vst3abi::int32 count = controller->getParameterCount();
    std::printf("controller: %d parameters\n", count);
    for (vst3abi::int32 i = 0; i < count; ++i) {
        vst3abi::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != vst3abi::kResultOk) continue;
        vst3abi::String128 text{};
        const bool hasText = controller->getParamStringByValue(info.id, info.defaultNormalizedValue, text) == vst3abi::kResultOk;
        // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) inside operator+ of strings.
        std::string title = "\"";
        title += utf8(info.title);
        title += '"';
        std::printf("  %5u  %-24s unit \"%s\", %d steps, default %.6g \"%s\", %s\n", info.id, title.c_str(),
                    utf8(info.units).c_str(), info.stepCount, info.defaultNormalizedValue, hasText ? utf8(text).c_str() : "", flagNames(info.flags).c_str());
    }
}

}  // namespace

int infoCommand(const Arguments& arguments) {
    Arguments args = arguments;
    const std::string path = takeModuleOption(args);
    if (!args.empty()) {
        const std::string& a = args.front();
        return usageError("info", a.starts_with("-") ? "unknown option '" + a + "'" : "unexpected argument '" + a + "'");
    }
    std::string error;
    auto module = Module::load(path, error);
    if (!module) {
        std::fprintf(stderr, "korvante info: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    const auto factory = module->factoryInfo();
    std::printf("module: %s\n", path.c_str());
    std::printf("factory: vendor \"%.64s\", url \"%.256s\", email \"%.128s\", flags %d\n", factory.vendor, factory.url,
                factory.email, factory.flags);
    for (const auto& c : module->classes()) {
        std::printf("class \"%s\" (%s)\n", c.name.c_str(), c.category.c_str());
        std::printf("  id %s, cardinality 0x%X, flags %u\n", c.cid.c_str(), static_cast<unsigned>(c.cardinality),
                    c.classFlags);
        std::printf("  sub-categories \"%s\", vendor \"%s\", version \"%s\", sdk \"%s\"\n", c.subCategories.c_str(),
                    c.vendor.c_str(), c.version.c_str(), c.sdkVersion.c_str());
    }
    auto plugin = Plugin::create(*module, error);
    if (!plugin) {
        std::fprintf(stderr, "korvante info: %s\n", error.c_str());
        return 1;
    }
    std::printf("processor:\n");
    printBuses(*plugin, vst3abi::kAudio, "audio");
    printBuses(*plugin, vst3abi::kEvent, "event");
    std::printf("  latency %u samples, tail %u samples\n", plugin->processor()->getLatencySamples(),
                plugin->processor()->getTailSamples());
    if (plugin->controller()) printParameters(plugin->controller());
    return 0;
}

}  // namespace korvante::host
