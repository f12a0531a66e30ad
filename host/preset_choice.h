#pragma once
// Presets by name for the command line: the 32 factory presets and the user presets kept in the
// preset folder, each as the parameter settings that load it ("--preset NAME"). A preset leaves the
// footswitch as it is, as the panel does.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvante::host {

struct NamedPreset {
    std::string name;
    int number;                            // factory preset number, or user slot + 1
    std::vector<std::string> assignments;  // "ID=VALUE" for --set
};

std::vector<NamedPreset> factoryPresetList();

// The user presets in the preset folder (OSTREL_PRESETS_DIR, else the application-data default),
// one per slot, in slot order; files that are not presets are passed over.
std::filesystem::path userPresetFolder();
std::vector<NamedPreset> userPresetList();

// The preset called `name` (letter case ignored; factory presets first). Without one, `error` says so
// and names the closest preset names.
std::optional<NamedPreset> findPreset(const std::string& name, std::string& error);

// Up to `count` of `candidates` nearest to `name` (letter case ignored), nearest first: names that
// contain `name`, then those sharing most of its words (allowing one typing error in a word), then by
// edit distance.
std::vector<std::string> closestNames(const std::string& name, const std::vector<std::string>& candidates,
                                      std::size_t count);

}  // namespace korvante::host
