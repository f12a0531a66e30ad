// korvante moduleinfo [OUT]: the bundle's Contents/Resources/moduleinfo.json, written from what the
// module's own factory reports, so that hosts can list the module's classes without loading it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/commands.h"
#include "host/output_file.h"
#include "host/plugin.h"
#include "platform/paths.h"

namespace korvante::host {

namespace {

constexpr const char* kName = "moduleinfo";

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* boolean(bool b) { return b ? "true" : "false"; }

// "Fx|Pitch Shift" as ["Fx", "Pitch Shift"].
std::string subCategoryList(const std::string& joined) {
    std::string out = "[";
    std::size_t from = 0;
    while (from <= joined.size() && !joined.empty()) {
        const std::size_t bar = joined.find('|', from);
        const std::string part = joined.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        out += (out.size() > 1 ? ", " : "") + quoted(part);
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out + "]";
}

std::string moduleInfoJson(const Module& module, const std::string& name) {
    const auto factory = module.factoryInfo();
    const auto classes = module.classes();
    // The module's version is its processor's (the first class).
    const std::string version = classes.empty() ? "" : classes.front().version;
    std::string json = "{\n";
    json += "  \"Name\": " + quoted(name) + ",\n";
    json += "  \"Version\": " + quoted(version) + ",\n";
    json += "  \"Factory Info\": {\n";
    json += "    \"Vendor\": " + quoted(std::string(factory.vendor, strnlen(factory.vendor, sizeof factory.vendor))) + ",\n";
    json += "    \"URL\": " + quoted(std::string(factory.url, strnlen(factory.url, sizeof factory.url))) + ",\n";
    json += "    \"E-Mail\": " + quoted(std::string(factory.email, strnlen(factory.email, sizeof factory.email))) + ",\n";
    json += "    \"Flags\": {\n";
    json += std::string("      \"Unicode\": ") + boolean(factory.flags & vst3abi::PFactoryInfo::kUnicode) + ",\n";
    json += std::string("      \"Classes Discardable\": ") + boolean(factory.flags & vst3abi::PFactoryInfo::kClassesDiscardable) +
            ",\n";
    json += std::string("      \"Component Non Discardable\": ") +
            boolean(factory.flags & vst3abi::PFactoryInfo::kComponentNonDiscardable) + "\n";
    json += "    }\n  },\n";
    json += "  \"Compatibility\": [],\n";
    json += "  \"Classes\": [";
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const auto& c = classes[i];
        json += i ? ",\n    {\n" : "\n    {\n";
        json += "      \"CID\": " + quoted(c.cid) + ",\n";
        json += "      \"Category\": " + quoted(c.category) + ",\n";
        json += "      \"Name\": " + quoted(c.name) + ",\n";
        json += "      \"Vendor\": " + quoted(c.vendor) + ",\n";
        json += "      \"Version\": " + quoted(c.version) + ",\n";
        json += "      \"SDKVersion\": " + quoted(c.sdkVersion) + ",\n";
        json += "      \"Sub Categories\": " + subCategoryList(c.subCategories) + ",\n";
        json += "      \"Class Flags\": " + std::to_string(c.classFlags) + ",\n";
        json += "      \"Cardinality\": " + std::to_string(c.cardinality) + ",\n";
        json += "      \"Snapshots\": []\n    }";
    }
    json += classes.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

}  // namespace

int moduleInfoCommand(const Arguments& arguments) {
    Arguments args = arguments;
    const std::string modulePath = takeModuleOption(args);
    std::string out;
    for (const auto& a : args) {
        if (a.empty()) return usageError(kName, "an empty file name");
        if (a.starts_with("-") && a != "-") return usageError(kName, "unknown option '" + a + "'");
        if (!out.empty()) return usageError(kName, usageOf(kName));
        out = a;
    }
    std::string error;
    auto module = Module::load(modulePath, error);
    if (!module) return failure(kName, modulePath + ": " + error);
    // The module's name is its bundle's (or its file's) name.
    std::filesystem::path named = platform::pathFromUtf8(modulePath);
    if (!named.has_filename()) named = named.parent_path();
    const std::string json = moduleInfoJson(*module, platform::utf8FromPath(named.stem()));
    if (out.empty() || out == "-") {
        std::fputs(json.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : failure(kName, "cannot write the standard output");
    }
    if (!writeFileBytes(platform::pathFromUtf8(out), json, error)) return failure(kName, out + ": " + error);
    return 0;
}

}  // namespace korvante::host
