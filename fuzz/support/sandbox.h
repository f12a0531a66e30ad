#pragma once
// A private folder for one fuzzing process (in /dev/shm where there is one): shared memory, presets and preferences go there instead
// of the user's folders (the environment variables the plug-in reads are pointed at it), and it is
// removed when the process ends normally.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvante::fuzz {

// The folder, made on first use; sets JSFX_GMEM_DIR, OSTREL_PRESETS_DIR, JSFX_PREFERENCES_DIR,
// XDG_DATA_HOME and XDG_CONFIG_HOME to folders inside it.
const std::filesystem::path& sandbox();

// The bytes of a file (empty when it cannot be read), and a file made of bytes.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace korvante::fuzz
