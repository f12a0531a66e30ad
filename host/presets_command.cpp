// korvante presets: the factory presets and the user presets kept in the preset folder. Also the
// "--preset NAME" option of render and state, which stands for the settings that load the preset.
#include <cstdio>

#include "host/commands.h"
#include "host/preset_choice.h"
#include "platform/paths.h"

namespace korvante::host {

// The list needs no module; "--module PATH" is taken as every command takes it.
int presetsCommand(const Arguments& arguments) {
    Arguments args = arguments;
    takeModuleOption(args);
    if (!args.empty()) return usageError("presets", "takes no arguments ('" + args[0] + "')\nusage: korvante presets");
    std::printf("Factory presets:\n");
    for (const auto& p : factoryPresetList()) std::printf("  %2d  %s\n", p.number, p.name.c_str());
    const auto folder = userPresetFolder();
    const auto users = userPresetList();
    std::printf("User presets (%s):\n", folder.empty() ? "no preset folder" : platform::utf8FromPath(folder).c_str());
    if (users.empty()) std::printf("  none\n");
    for (const auto& p : users) std::printf("  %2d  %s\n", p.number, p.name.c_str());
    return 0;
}

bool expandPresetOptions(Arguments& args, const char* command, int& status) {
    Arguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--preset") {
            out.push_back(args[i]);
            continue;
        }
        std::string name, error;
        if (!takeValue(args, i, name, error)) {
            status = usageError(command, error);
            return false;
        }
        const auto preset = findPreset(name, error);
        if (!preset) {
            status = usageError(command, error);
            return false;
        }
        for (const auto& a : preset->assignments) {
            out.push_back("--set");
            out.push_back(a);
        }
    }
    args = std::move(out);
    return true;
}

}  // namespace korvante::host
