#include "fuzz/support/sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace korvante::fuzz {

namespace {

namespace fs = std::filesystem;

struct Sandbox {
    fs::path root;

    Sandbox() {
        // In memory where the system offers it: the plug-in syncs the files it replaces, and a sync
        // to a disk would cost more than the input.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "korvante-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz sandbox");
            std::abort();
        }
        root = pattern;
        const auto point = [this](const char* variable, const char* folder) {
            const fs::path path = root / folder;
            fs::create_directories(path);
            setenv(variable, path.c_str(), 1);
        };
        point("JSFX_GMEM_DIR", "gmem");
        point("OSTREL_PRESETS_DIR", "presets");
        point("JSFX_PREFERENCES_DIR", "preferences");
        point("XDG_DATA_HOME", "data");
        point("XDG_CONFIG_HOME", "config");
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

std::string readFile(const fs::path& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, got);
        std::fclose(f);
    }
    return bytes;
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (!f || std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

const fs::path& sandbox() {
    static const Sandbox box;
    return box.root;
}

}  // namespace korvante::fuzz
