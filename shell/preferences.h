#pragma once
// The editor's scale preference and the editor size derived from it.
//
// The scale (50 % to 200 %) is one per-user choice shared by every instance: a text file
// "<base name>-ui-scale.txt" in the preferences folder holding one number and a line feed. The folder
// is $JSFX_PREFERENCES_DIR when set, else "Ostrel/JSFX" in the user's configuration folder; without
// one, scale changes last only as long as the controller.
//
// Threads: UI thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/program.h"

namespace jsfx::vst3 {

inline constexpr double kMinUiScale = 0.5;
inline constexpr double kMaxUiScale = 2.0;
// Smallest base width or height a program may ask for.
inline constexpr int kMinBaseSize = 100;
// The largest display scale a host may give (content scale factor).
inline constexpr double kMaxHostScale = 4.0;
// No editor side is ever larger, whatever the base size: an 8K display's width, with room.
inline constexpr int kMaxEditorSide = 8192;

// The description cut before " v<digit>" or " (", with "/", ":" and "\" made "_"; "plugin" when
// nothing is left. "KORVANTE (by Ostrel)" gives "KORVANTE".
std::string preferenceBaseName(const char* description);

// The preferences folder; empty when there is none.
std::filesystem::path preferencesFolder();

// The UI-scale file of a program with this description; empty when there is no preferences folder.
std::filesystem::path uiScaleFile(const char* description);

// The scale in `file` when it reads as a number within 0.5..2; else 1.
double readUiScale(const std::filesystem::path& file);

// Writes `scale` and a line feed, creating the folder first. False when the file could not be written.
bool writeUiScale(const std::filesystem::path& file, double scale);

struct EditorSize {
    int width;
    int height;
    bool operator==(const EditorSize&) const = default;
};

// The controller's scale and editor size fields and their computations.
class EditorSizing {
public:
    EditorSizing(const ProgramDescriptor& descriptor, std::filesystem::path scaleFile);

    // The scale in force, read from the file the first time.
    double currentUiScale();
    // Clamps, stores and writes the scale; returns the editor size at that scale.
    EditorSize setUiScale(double scale);
    // A base size the program asks for. Nothing when it is ignored (below 100 or unchanged); else the
    // new editor size, with the scale written again.
    std::optional<EditorSize> setBaseWidth(double width);
    std::optional<EditorSize> setBaseHeight(double height);
    // The size a new editor opens at: the last computed one, else the file's scale (not kept).
    EditorSize sizeForNewEditor() const;
    // The size a closing editor had, for the next one.
    void rememberEditorSize(EditorSize size) noexcept { editor_ = size; }

    double hostScale() const noexcept { return hostScale_; }
    void setHostScale(double scale) noexcept;
    int effectiveBaseWidth() const noexcept;
    int effectiveBaseHeight() const noexcept;
    // The largest editor: the base size at the largest zoom and the largest display scale, at most
    // kMaxEditorSide. Larger requests (a host's onSize, a command line) are held to it, so the
    // framebuffer and window images stay bounded.
    EditorSize maximumSize() const noexcept;
    const std::filesystem::path& scaleFile() const noexcept { return scaleFile_; }

private:
    EditorSize sizeAt(double scale) const noexcept;
    std::optional<EditorSize> setBase(int& field, int effective, double requested);

    const ProgramDescriptor& descriptor_;
    std::filesystem::path scaleFile_;
    double uiScale_ = 0.0;
    double hostScale_ = 1.0;
    int baseWidth_ = 0;
    int baseHeight_ = 0;
    EditorSize editor_{0, 0};
};

}  // namespace jsfx::vst3
