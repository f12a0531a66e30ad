#include "host/state_file.h"

#include <fstream>
#include <sstream>

#include "platform/paths.h"

namespace korvante::host {

bool restoreStateFile(Plugin& plugin, const std::string& file, std::string& error) {
    std::ifstream in(platform::pathFromUtf8(file), std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!plugin.restoreState(std::move(bytes).str(), error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool saveStateFile(Plugin& plugin, const std::string& file, std::string& error) {
    const auto bytes = plugin.saveState(error);
    if (!bytes) return false;
    std::ofstream out(platform::pathFromUtf8(file), std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!out.flush()) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace korvante::host
