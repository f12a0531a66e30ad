#include "runtime/gmem.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/file.h"
#include "platform/paths.h"
#include "runtime/atomic_file.h"
#include "runtime/immortal.h"
#include "runtime/program.h"

namespace jsfx {

namespace {

struct Registry {
    std::mutex mutex;
    std::filesystem::path directory;
    std::map<std::string, std::weak_ptr<GMem>, std::less<>> blocks;
};

// A program's destruction releases its block here, whenever the host destroys the instance.
Registry& registry() {
    static Immortal<Registry> r;
    return r.get();
}

// Little-endian doubles, whatever the host's byte order.
void appendDouble(std::string& out, double v) {
    unsigned char b[8];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
    out.append(reinterpret_cast<const char*>(b), 8);
}

double readDouble(const unsigned char* b) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
}

void load(GMem& block) {
    std::FILE* f = platform::openFile(block.path(), "rb");
    if (!f) return;
    unsigned char buffer[8 * 4096];
    std::size_t index = 0;
    while (index < GMem::kSlots) {
        const std::size_t want = std::min<std::size_t>(sizeof buffer / 8, GMem::kSlots - index);
        const std::size_t got = std::fread(buffer, 8, want, f);  // whole values only
        for (std::size_t i = 0; i < got; ++i) block.data()[index + i] = readDouble(buffer + 8 * i);
        index += got;
        if (got < want) break;
    }
    std::fclose(f);
}

}  // namespace

GMem::GMem(std::filesystem::path path) : path_(std::move(path)), data_(new double[kSlots]()) {}

GMem::~GMem() {
    try {
        write();
    } catch (...) {
        // Out of memory while naming the temporary file: the block is lost, the host goes on.
    }
}

void GMem::write() const {
    if (path_.empty()) return;
    std::size_t end = kSlots;
    while (end > 0 && data_[end - 1] == 0.0) --end;  // -0.0 == 0.0; NaN != 0.0
    if constexpr (std::endian::native == std::endian::little) {
        // The block already is the file's byte image; no 8 MiB copy.
        replaceFileAtomically(path_, std::string_view(reinterpret_cast<const char*>(data_.get()), end * 8));
    } else {
        std::string bytes;
        bytes.reserve(end * 8);
        for (std::size_t i = 0; i < end; ++i) appendDouble(bytes, data_[i]);
        replaceFileAtomically(path_, bytes);
    }
}

std::string gmemFileName(std::string_view name) {
    std::string out;
    for (char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        out += keep ? c : '_';
    }
    if (out.empty()) out = "default";
    return out + ".gmem";
}

bool setGMemDirectory(const std::filesystem::path& directory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (directory.empty()) {
        r.directory.clear();
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec || !std::filesystem::is_directory(directory, ec)) return false;
    r.directory = directory;
    return true;
}

void configureGMemDirectory() {
    std::filesystem::path dir;
    if (auto v = platform::environment("JSFX_GMEM_DIR")) dir = platform::pathFromUtf8(*v);
    else if (auto base = platform::applicationDataFolder(); !base.empty()) dir = base / "Ostrel" / "JSFX";
    if (!dir.empty()) setGMemDirectory(dir);
}

std::filesystem::path gmemDirectory() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.directory;
}

void attachGMem(Program& program, const std::string& name) {
    program.gmemName = name;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.blocks.find(name);
    std::shared_ptr<GMem> block = it != r.blocks.end() ? it->second.lock() : nullptr;
    if (!block) {
        block = std::make_shared<GMem>(r.directory.empty() ? std::filesystem::path()
                                                           : r.directory / gmemFileName(name));
        if (!block->path().empty()) load(*block);
        r.blocks[name] = block;
    }
    program.gmem = std::move(block);
}

void flushGMem(Program& program) {
    if (!program.gmem) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    program.gmem->write();
}

}  // namespace jsfx
