#include "gfx/view/reference_tracks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace jsfx::view {

bool isReferenceTrack(const std::string& path) {
    static constexpr std::array<std::string_view, 11> kExtensions{
        ".wav", ".wave", ".aif", ".aiff", ".aifc", ".flac", ".mp3", ".m4a", ".aac", ".caf", ".ogg"};
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

std::vector<std::string> referenceTracks(const std::vector<std::string>& chosen) {
    namespace fs = std::filesystem;
    std::vector<std::string> result;
    for (const std::string& item : chosen) {
        std::error_code error;
        if (fs::is_directory(item, error)) {
            std::vector<std::string> inside;
            for (const fs::directory_entry& entry : fs::directory_iterator(item, error)) {
                std::error_code fileError;
                if (entry.is_regular_file(fileError) && isReferenceTrack(entry.path().string()))
                    inside.push_back(entry.path().string());
            }
            std::sort(inside.begin(), inside.end());
            result.insert(result.end(), inside.begin(), inside.end());
        } else if (fs::is_regular_file(item, error) && isReferenceTrack(item)) {
            result.push_back(item);
        }
    }
    return result;
}

}  // namespace jsfx::view
