#include "shell/preferences.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <system_error>

#include "platform/paths.h"
#include "runtime/atomic_file.h"

namespace jsfx::vst3 {

namespace {

constexpr int kFallbackWidth = 640;
constexpr int kFallbackHeight = 480;

bool validScale(double s) { return s >= kMinUiScale && s <= kMaxUiScale; }  // false for NaN

// Nearest integer, halves away from zero, kept inside int.
int nearestInt(double x) {
    if (!std::isfinite(x)) return 0;
    const double r = std::round(x);
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace

std::string preferenceBaseName(const char* description) {
    std::string name = description && *description ? description : "plugin";
    // The first " v<digit>" or " (" ends the name.
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] != ' ') continue;
        const char next = name[i + 1];
        const bool version = next == 'v' && i + 2 < name.size() && std::isdigit(static_cast<unsigned char>(name[i + 2]));
        if (version || next == '(') {
            name.resize(i);
            break;
        }
    }
    for (char& c : name)
        if (c == '/' || c == ':' || c == '\\') c = '_';
    return name.empty() ? "plugin" : name;
}

std::filesystem::path preferencesFolder() {
    if (auto dir = platform::environment("JSFX_PREFERENCES_DIR")) return platform::pathFromUtf8(*dir);
    const std::filesystem::path config = platform::configurationFolder();
    if (config.empty()) return {};
    return config / "Ostrel" / "JSFX";
}

std::filesystem::path uiScaleFile(const char* description) {
    const std::filesystem::path folder = preferencesFolder();
    if (folder.empty()) return {};
    return folder / (preferenceBaseName(description) + "-ui-scale.txt");
}

double readUiScale(const std::filesystem::path& file) {
    std::error_code ec;
    // Only a regular file: opening a FIFO planted there would block the UI thread.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return 1.0;
    std::ifstream in(file);
    in.imbue(std::locale::classic());
    double scale = 0.0;
    if (!(in >> scale) || !validScale(scale)) return 1.0;
    return scale;
}

bool writeUiScale(const std::filesystem::path& file, double scale) {
    if (file.empty()) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << scale << '\n';
    return replaceFileAtomically(file, text.str());
}

EditorSizing::EditorSizing(const ProgramDescriptor& descriptor, std::filesystem::path scaleFile)
    : descriptor_(descriptor), scaleFile_(std::move(scaleFile)) {}

double EditorSizing::currentUiScale() {
    if (!(uiScale_ > 0.0)) uiScale_ = readUiScale(scaleFile_);
    return uiScale_;
}

EditorSize EditorSizing::setUiScale(double scale) {
    const double s = scale > kMinUiScale ? std::min(scale, kMaxUiScale) : kMinUiScale;  // NaN gives 0.5
    uiScale_ = s;
    editor_ = sizeAt(s);
    writeUiScale(scaleFile_, s);  // a preference that cannot be written is simply not remembered
    return editor_;
}

std::optional<EditorSize> EditorSizing::setBaseWidth(double width) {
    return setBase(baseWidth_, effectiveBaseWidth(), width);
}

std::optional<EditorSize> EditorSizing::setBaseHeight(double height) {
    return setBase(baseHeight_, effectiveBaseHeight(), height);
}

std::optional<EditorSize> EditorSizing::setBase(int& field, int effective, double requested) {
    const int a = nearestInt(requested);
    if (a < kMinBaseSize || a == effective) return std::nullopt;
    field = a;
    return setUiScale(currentUiScale());
}

EditorSize EditorSizing::sizeForNewEditor() const {
    if (editor_.width > 0) return editor_;
    return sizeAt(readUiScale(scaleFile_));
}

void EditorSizing::setHostScale(double scale) noexcept { hostScale_ = scale > 0.0 && std::isfinite(scale) ? scale : 1.0; }

int EditorSizing::effectiveBaseWidth() const noexcept {
    if (baseWidth_ > 0) return baseWidth_;
    return descriptor_.gfxWidth > 0 ? descriptor_.gfxWidth : kFallbackWidth;
}

int EditorSizing::effectiveBaseHeight() const noexcept {
    if (baseHeight_ > 0) return baseHeight_;
    return descriptor_.gfxHeight > 0 ? descriptor_.gfxHeight : kFallbackHeight;
}

EditorSize EditorSizing::maximumSize() const noexcept {
    const auto largest = [](int base) {
        return std::min(nearestInt(base * kMaxUiScale * kMaxHostScale), kMaxEditorSide);
    };
    return {largest(effectiveBaseWidth()), largest(effectiveBaseHeight())};
}

EditorSize EditorSizing::sizeAt(double scale) const noexcept {
    return {nearestInt(effectiveBaseWidth() * scale * hostScale_), nearestInt(effectiveBaseHeight() * scale * hostScale_)};
}

}  // namespace jsfx::vst3
