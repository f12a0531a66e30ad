#include "platform/file.h"

namespace platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) noexcept {
    return std::fopen(path.c_str(), mode);
}

}  // namespace platform
