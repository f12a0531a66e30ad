#include "runtime/atomic_file.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <system_error>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace jsfx {

namespace {

// Creates `path` as a new file for writing. Whatever was left at that name (a stale temporary, or a
// link someone planted there) is removed first, and the creation is exclusive, so the bytes never
// go through a link to a file elsewhere.
std::FILE* createExclusively(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
#ifdef _WIN32
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) _close(fd);
    return f;
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

// Pushes the file's contents to the disk, so that the rename never publishes a file whose data a
// system crash could still lose.
bool syncToDisk(std::FILE* f) {
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return ::fsync(::fileno(f)) == 0;
#endif
}

long currentProcessId() {
#ifdef _WIN32
    return static_cast<long>(::_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temporary,
                           std::string_view bytes) {
    std::error_code ec;
    bool ok = false;
    if (std::FILE* f = createExclusively(temporary)) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = (std::fflush(f) == 0) && ok;
        ok = ok && syncToDisk(f);
        ok = (std::fclose(f) == 0) && ok;
    }
    if (ok) {
        std::filesystem::rename(temporary, target, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    // Unique within the process; the process id keeps two hosts writing the same file apart.
    static std::atomic<unsigned> counter{0};
    std::string suffix = ".tmp";
    suffix.append(std::to_string(counter.fetch_add(1))).append(".").append(std::to_string(currentProcessId()));
    std::filesystem::path temporary = target;
    temporary += suffix;
    return replaceFileAtomically(target, temporary, bytes);
}

}  // namespace jsfx
