#include "platform/file.h"

#include <string>

namespace platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) noexcept {
    // Modes are short ASCII strings.
    std::wstring wideMode;
    for (const char* m = mode; *m; ++m) wideMode += static_cast<wchar_t>(static_cast<unsigned char>(*m));
    return _wfopen(path.c_str(), wideMode.c_str());
}

}  // namespace platform
