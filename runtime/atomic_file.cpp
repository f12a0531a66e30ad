#include "runtime/atomic_file.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/file.h"

namespace jsfx {

bool replaceFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temporary,
                           std::string_view bytes) {
    std::error_code ec;
    // Whatever was left at the temporary name (a stale file, or a link someone planted there) goes
    // first; the creation is exclusive, so the bytes never go through a link to a file elsewhere.
    std::filesystem::remove(temporary, ec);
    bool ok = false;
    if (std::FILE* f = platform::createNewFile(temporary)) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // On the disk before the rename, so that a system crash never publishes a file whose data it
        // could still lose.
        ok = ok && platform::flushToDisk(f);
        ok = (std::fclose(f) == 0) && ok;
    }
    ok = ok && platform::renameOver(temporary, target);
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    // Unique within the process; the process id keeps two hosts writing the same file apart.
    static std::atomic<unsigned> counter{0};
    std::string suffix = ".tmp";
    suffix.append(std::to_string(counter.fetch_add(1))).append(".").append(std::to_string(platform::processId()));
    std::filesystem::path temporary = target;
    temporary += suffix;
    return replaceFileAtomically(target, temporary, bytes);
}

}  // namespace jsfx
