#pragma once
// Where the user's per-application files live, and environment look-ups.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Value of an environment variable, or nothing when it is not set.
std::optional<std::string> environment(const char* name);

// The user's application-data folder: %APPDATA% on Windows; $XDG_DATA_HOME, else ~/.local/share
// elsewhere. Empty when none can be determined.
std::filesystem::path applicationDataFolder();

// The user's configuration folder: %APPDATA% on Windows; $XDG_CONFIG_HOME, else ~/.config elsewhere.
std::filesystem::path configurationFolder();

// The user's VST 3 folder: %COMMONPROGRAMFILES%\VST3 on Windows; ~/.vst3 elsewhere.
std::filesystem::path userVst3Folder();

}  // namespace platform
