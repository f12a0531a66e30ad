#include "host/output_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/termination.h"

namespace korvante::host {

namespace fs = std::filesystem;

bool isStandardStream(const fs::path& path) { return path.native().size() == 1 && path.native()[0] == '-'; }

OutputFile::OutputFile(const fs::path& path) {
    std::error_code ec;
    final_ = path;
    if (isStandardStream(path)) {
        write_ = path;
        // Never seeks back: the standard output may be a file opened for appending.
        direct_ = stream_ = standardOutput_ = true;
        return;
    }
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) final_ = target;
    }
    const fs::file_status status = fs::status(final_, ec);
    direct_ = fs::exists(status) && !fs::is_regular_file(status);
    stream_ = status.type() == fs::file_type::fifo || status.type() == fs::file_type::socket;
    write_ = final_;
    if (!direct_) {
        write_ += ".part";
        platform::removeOnTermination(write_);
    }
}

OutputFile::~OutputFile() {
    if (committed_ || direct_) return;
    platform::keepOnTermination();
    std::error_code ec;
    fs::remove(write_, ec);
}

std::FILE* OutputFile::open() const {
    return standardOutput_ ? platform::binaryStandardOutput() : platform::openFile(write_, "wb");
}

bool OutputFile::close(std::FILE* file) const {
    if (standardOutput_) return std::fflush(file) == 0;
    return std::fclose(file) == 0;
}

bool OutputFile::commit(std::string& error) {
    if (direct_) return committed_ = true;
    std::error_code ec;
    fs::rename(write_, final_, ec);
    platform::keepOnTermination();
    if (ec) {
        error = "cannot replace it: " + ec.message();
        return false;
    }
    return committed_ = true;
}

bool writeFileBytes(const fs::path& path, const std::string& bytes, std::string& error) {
    OutputFile out(path);
    std::FILE* f = out.open();
    if (!f) {
        error = std::string("cannot create it: ") + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // On the disk before the rename, so that a system crash never publishes a file it could lose.
    if (!out.direct()) written = written && platform::flushToDisk(f);
    if (!(out.close(f) && written)) {
        error = "cannot write it";
        return false;
    }
    return out.commit(error);
}

}  // namespace korvante::host
