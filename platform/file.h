#pragma once
// C stdio files opened by path. On Windows the name reaches the file system as wide characters, so
// every name a path can hold opens; elsewhere this is std::fopen.
#include <cstdio>
#include <filesystem>

namespace platform {

// `mode` is a std::fopen mode ("rb", "wb", ...). Null on failure.
std::FILE* openFile(const std::filesystem::path& path, const char* mode) noexcept;

}  // namespace platform
