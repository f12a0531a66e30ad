#pragma once
// The desktop's file-open dialog. Linux: zenity or kdialog when installed, started with an argument
// vector (never a shell) and read from its standard output; nothing when neither is there. Windows:
// the system's IFileOpenDialog, owned by the active window.
// Blocks the calling (UI) thread until the dialog closes, as a modal dialog does.
#include <string>
#include <vector>

namespace platform {

struct FileDialogRequest {
    std::string title;
    bool folder = false;          // choose one folder instead of files
    std::string filterName;       // e.g. "Audio files"
    std::vector<std::string> patterns;  // e.g. "*.wav"
};

// The chosen paths; empty when cancelled or when there is no dialog program.
std::vector<std::string> chooseFiles(const FileDialogRequest& request);

}  // namespace platform
