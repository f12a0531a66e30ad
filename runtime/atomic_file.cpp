#include "runtime/atomic_file.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <system_error>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace jsfx {

bool replaceFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temporary,
                           std::string_view bytes) {
    std::error_code ec;
    bool ok = false;
#ifdef _WIN32
    std::FILE* f = _wfopen(temporary.c_str(), L"wb");
#else
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
#endif
    if (f) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = (std::fflush(f) == 0) && ok;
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
    std::filesystem::path temporary = target;
    temporary += ".tmp" + std::to_string(counter.fetch_add(1));
#ifndef _WIN32
    temporary += "." + std::to_string(static_cast<long>(::getpid()));
#endif
    return replaceFileAtomically(target, temporary, bytes);
}

}  // namespace jsfx
