#include "host/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/output_file.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace korvante::host {

namespace fs = std::filesystem;

std::optional<std::string> readStateFile(const std::string& file, std::string& error) {
    const fs::path path = platform::pathFromUtf8(file);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const auto refuse = [&](const std::string& why) {
        error = file + ": " + why;
        return std::nullopt;
    };
    if (!fs::exists(status)) return refuse("no such file");
    if (fs::is_directory(status)) return refuse("it is a folder, not a state file");
    const std::string tooLarge = "larger than any state the plug-in writes (at most " +
                                 std::to_string(kLargestStateBytes) + " bytes)";
    if (fs::is_regular_file(status)) {
        const auto size = fs::file_size(path, ec);
        if (!ec && size > kLargestStateBytes) return refuse(tooLarge);
    }
    std::FILE* f = platform::openFile(path, "rb");
    if (!f) return refuse(std::string("cannot read it: ") + std::strerror(errno));
    // Devices and pipes have no size to check first: at most one byte more than the largest state.
    std::string bytes;
    char buffer[1 << 16];
    std::size_t got = 0;
    while (bytes.size() <= kLargestStateBytes && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return refuse("cannot read it");
    if (bytes.size() > kLargestStateBytes) return refuse(tooLarge);
    return bytes;
}

bool restoreStateFile(Plugin& plugin, const std::string& file, std::string& error) {
    const auto bytes = readStateFile(file, error);
    if (!bytes) return false;
    if (!plugin.restoreState(*bytes, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool saveStateFile(Plugin& plugin, const std::string& file, std::string& error) {
    const auto bytes = plugin.saveState(error);
    if (!bytes) return false;
    if (!writeFileBytes(platform::pathFromUtf8(file), *bytes, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool checkStateFileWritable(const std::string& file, std::string& error) {
    const fs::path path = platform::pathFromUtf8(file);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        error = file + ": it is a folder, not a state file";
        return false;
    }
    // The standard output, a device or a FIFO is written in place.
    if (isStandardStream(path) || (fs::exists(status) && !fs::is_regular_file(status))) return true;
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = file + ": its folder " + platform::utf8FromPath(folder) + " does not exist";
        return false;
    }
    // The one sure test of a folder's permissions on every system: make a file there, and remove it.
    fs::path probe = path;
    probe += ".probe" + std::to_string(platform::processId());
    std::FILE* f = platform::createNewFile(probe);
    if (!f) {
        error = file + ": cannot save into its folder: " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    fs::remove(probe, ec);
    return true;
}

}  // namespace korvante::host
