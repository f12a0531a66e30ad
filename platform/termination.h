#pragma once
// A file that must not outlive the process when it is interrupted: Ctrl+C, SIGTERM or SIGHUP (on
// Windows the console's Ctrl+C, Ctrl+Break and close events) remove it before the process ends as
// that signal ends it, so the shell still sees the signal's status.
#include <filesystem>

namespace platform {

// Arms the removal of `path` (one file at a time; a later call replaces it). Installs the handlers on
// first use.
void removeOnTermination(const std::filesystem::path& path) noexcept;
// Disarms it; the file stays wherever it was moved to.
void keepOnTermination() noexcept;

}  // namespace platform
