#include "platform/file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <limits>
#include <string>

namespace platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) noexcept {
    // Modes are short ASCII strings.
    std::wstring wideMode;
    for (const char* m = mode; *m; ++m) wideMode += static_cast<wchar_t>(static_cast<unsigned char>(*m));
    return _wfopen(path.c_str(), wideMode.c_str());
}

bool seekFile(std::FILE* file, std::uint64_t offset) noexcept {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<__int64>::max())) return false;
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

std::FILE* createNewFile(const std::filesystem::path& path) noexcept {
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) _close(fd);
    return f;
}

bool flushToDisk(std::FILE* file) noexcept { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    // Replaces an existing file (not a folder) on the same volume; returns only once it is on disk.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::FILE* binaryStandardOutput() noexcept {
    _setmode(_fileno(stdout), _O_BINARY);
    return stdout;
}

long processId() noexcept { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace platform
