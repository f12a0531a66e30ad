#include "platform/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <limits>

namespace platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) noexcept {
    return std::fopen(path.c_str(), mode);
}

bool seekFile(std::FILE* file, std::uint64_t offset) noexcept {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::FILE* createNewFile(const std::filesystem::path& path) noexcept {
    // O_EXCL also refuses a link at the name, dangling or not.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

bool flushToDisk(std::FILE* file) noexcept { return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0; }

bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::FILE* binaryStandardOutput() noexcept { return stdout; }

long processId() noexcept { return static_cast<long>(::getpid()); }

}  // namespace platform
