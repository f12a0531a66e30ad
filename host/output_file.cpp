#include "host/output_file.h"

#include <cstdio>
#include <system_error>

#include "platform/file.h"
#include "platform/paths.h"

namespace korvante::host {

namespace fs = std::filesystem;

OutputFile::OutputFile(const fs::path& path) {
    std::error_code ec;
    final_ = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) final_ = target;
    }
    const fs::file_status status = fs::status(final_, ec);
    direct_ = fs::exists(status) && !fs::is_regular_file(status);
    stream_ = status.type() == fs::file_type::fifo || status.type() == fs::file_type::socket;
    write_ = final_;
    if (!direct_) write_ += ".part";
}

OutputFile::~OutputFile() {
    if (committed_ || direct_) return;
    std::error_code ec;
    fs::remove(write_, ec);
}

bool OutputFile::commit(std::string& error) {
    if (direct_) return committed_ = true;
    std::error_code ec;
    fs::rename(write_, final_, ec);
    if (ec) {
        error = platform::utf8FromPath(final_) + ": " + ec.message();
        return false;
    }
    return committed_ = true;
}

bool writeFileBytes(const fs::path& path, const std::string& bytes, std::string& error) {
    OutputFile out(path);
    std::FILE* f = platform::openFile(out.writePath(), "wb");
    if (!f) {
        error = "cannot create " + platform::utf8FromPath(out.writePath());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (!(std::fclose(f) == 0 && written)) {
        error = "cannot write " + platform::utf8FromPath(out.writePath());
        return false;
    }
    return out.commit(error);
}

}  // namespace korvante::host
