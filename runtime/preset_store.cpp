#include "runtime/preset_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/file.h"
#include "platform/paths.h"
#include "runtime/atomic_file.h"
#include "runtime/builtins_preset.h"
#include "runtime/gmem.h"
#include "runtime/immortal.h"
#include "runtime/number.h"

namespace jsfx {

namespace fs = std::filesystem;

namespace {

struct Store {
    std::mutex mutex;
    fs::path directory;
};

// Never destroyed: an instance may still be saving a preset while the process exits.
Store& store() {
    static Immortal<Store> s;
    return s.get();
}

// Characters that Windows does not allow in file names, plus the separators.
bool isForbiddenInNames(char c) { return std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos; }

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

// The slot prefix is three bytes for every writable slot.
constexpr std::size_t kNameLimit = kPresetFileNameLimit - 3 - kPresetExtension.size();

void appendUint32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

void appendDouble(std::string& out, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i));
}

std::uint64_t littleEndianAt(const unsigned char* b, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    return v;
}

// Reads the preset file at `path` into `target`: at most target.size() values, and never more than
// the file's count field or its whole values. Returns the number of values read; 0 for a file that
// does not open or does not start with the magic.
std::size_t readPresetFile(const fs::path& path, std::span<double> target) {
    std::FILE* f = platform::openFile(path, "rb");
    if (!f) return 0;
    unsigned char header[12];
    std::size_t read = 0;
    if (std::fread(header, 1, sizeof header, f) == sizeof header &&
        std::memcmp(header, kPresetMagic.data(), kPresetMagic.size()) == 0) {
        const std::size_t want = std::min<std::size_t>(littleEndianAt(header + 8, 4), target.size());
        unsigned char buffer[8 * 512];
        while (read < want) {
            const std::size_t chunk = std::min<std::size_t>(sizeof buffer / 8, want - read);
            const std::size_t got = std::fread(buffer, 8, chunk, f);  // whole values only
            for (std::size_t i = 0; i < got; ++i) {
                const std::uint64_t bits = littleEndianAt(buffer + 8 * i, 8);
                std::memcpy(&target[read + i], &bits, 8);
            }
            read += got;
            if (got < chunk) break;
        }
    }
    std::fclose(f);
    return read;
}

struct SlotEntry {
    fs::path path;
    fs::file_type type;  // of the entry itself; links are not followed
};

// The folder's entries that belong to the slot with `prefix`, in byte order of their names, so that
// the result does not depend on the order the file system lists them in.
std::vector<SlotEntry> slotEntries(const fs::path& folder, std::string_view prefix) {
    std::vector<std::pair<std::string, SlotEntry>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = platform::utf8FromPath(it->path().filename());
        if (!isSlotFile(name, prefix)) continue;
        std::error_code typeError;
        found.push_back({std::move(name), {it->path(), it->symlink_status(typeError).type()}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SlotEntry> entries;
    entries.reserve(found.size());
    for (auto& f : found) entries.push_back(std::move(f.second));
    return entries;
}

// Deletes the slot's files (and links) except the one named `keep`; directories are left alone.
void deleteSlotFiles(const fs::path& folder, std::string_view prefix, const fs::path& keep) {
    for (const auto& entry : slotEntries(folder, prefix)) {
        if (entry.type == fs::file_type::directory || entry.path == keep) continue;
        std::error_code ec;
        fs::remove(entry.path, ec);
    }
}

double argument(std::span<const double> args, std::size_t i) { return i < args.size() ? args[i] : 0.0; }

// Plain truncation toward zero; NaN gives 0, out-of-range values the nearest int32.
std::int32_t slotArgument(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// The program's preset folder: the folder argument when it names a non-empty string, else the
// shared-memory name. Call with the store's mutex held.
fs::path folderOf(const Program& p, std::span<const double> args, std::size_t folderIndex) {
    std::string_view name = p.gmemName;
    if (folderIndex < args.size()) {
        const std::string* requested = p.strings.read(args[folderIndex]);
        if (requested && !requested->empty()) name = *requested;
    }
    return store().directory / platform::pathFromUtf8(presetFolderName(name));
}

bool rangeFits(std::uint64_t offset, std::uint64_t count) { return offset + count <= GMem::kSlots; }

}  // namespace

void configurePresetDirectory() {
    fs::path dir;
    if (auto v = platform::environment("OSTREL_PRESETS_DIR")) dir = platform::pathFromUtf8(*v);
    else if (auto base = platform::applicationDataFolder(); !base.empty()) dir = base / "Ostrel Audio" / "Presets";
    setPresetDirectory(dir);
}

void setPresetDirectory(const fs::path& directory) {
    std::lock_guard lock(store().mutex);
    store().directory = directory;
}

fs::path presetDirectory() {
    std::lock_guard lock(store().mutex);
    return store().directory;
}

std::string presetFolderName(std::string_view requested) {
    if (requested.empty()) return "default";
    std::string out(requested);
    for (char& c : out)
        if (isControl(c) || isForbiddenInNames(c)) c = '_';
    // "." and ".." survive the rule above but name the preset directory and its parent; Windows also
    // drops trailing dots and spaces, so any name of only those is unsafe.
    if (out.find_first_not_of(". ") == std::string::npos) std::fill(out.begin(), out.end(), '_');
    return out;
}

std::string presetSlotPrefix(std::int64_t slot) {
    std::string digits = std::to_string(slot + 1);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return digits + ' ';
}

bool isSlotFile(std::string_view fileName, std::string_view prefix) {
    return fileName.size() > prefix.size() + kPresetExtension.size() && fileName.starts_with(prefix) &&
           fileName.ends_with(kPresetExtension);
}

std::string presetName(std::span<const double> values, std::int32_t slot) {
    std::string name;
    for (double v : values) {
        if (name.size() == kNameLimit) break;
        if (std::isnan(v)) {
            name += '_';
            continue;
        }
        if (v < 1.0) break;  // truncates to 0 or less: the end of the name
        const char c = v < 127.0 ? static_cast<char>(static_cast<int>(v)) : '_';
        name += isControl(c) || isForbiddenInNames(c) ? '_' : c;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    if (name.empty()) name = "User " + std::to_string(static_cast<std::int64_t>(slot) + 1);
    return name;
}

std::string encodePreset(std::span<const double> values) {
    std::string out;
    out.reserve(kPresetMagic.size() + 4 + values.size() * 8);
    out += kPresetMagic;
    appendUint32(out, static_cast<std::uint32_t>(values.size()));
    for (double v : values) appendDouble(out, v);
    return out;
}

namespace builtin {

double preset_read(Program& p, std::span<const double> args) {
    const std::int32_t slot = slotArgument(argument(args, 0));
    const double failure = slot < 0 ? -1.0 : 0.0;
    if (!p.gmem) return 0.0;
    try {
        const std::uint64_t offset = memoryIndex(argument(args, 1));
        const std::uint64_t count = memoryIndex(argument(args, 2));
        std::lock_guard lock(store().mutex);
        if (store().directory.empty()) return failure;
        const fs::path folder = folderOf(p, args, 3);

        if (slot < 0) {
            std::error_code ec;
            return fs::symlink_status(folder, ec).type() == fs::file_type::directory ? 0.0 : -1.0;
        }
        if (!rangeFits(offset, count) || count == 0) return 0.0;

        const std::span<double> target(p.gmem->data() + offset, count);
        for (const auto& entry : slotEntries(folder, presetSlotPrefix(slot))) {
            if (entry.type != fs::file_type::regular) continue;  // never through a link, never a device
            const std::size_t read = readPresetFile(entry.path, target);
            if (read == 0) continue;
            std::fill(target.begin() + static_cast<std::ptrdiff_t>(read), target.end(), 0.0);
            return static_cast<double>(read);
        }
        return 0.0;
    } catch (...) {
        return failure;
    }
}

double preset_write(Program& p, std::span<const double> args) {
    if (!p.gmem || args.size() < 5) return 0.0;
    const std::int32_t slot = slotArgument(args[0]);
    const std::uint64_t offset = memoryIndex(args[1]);
    const std::uint64_t count = memoryIndex(args[2]);
    const std::uint64_t nameOffset = memoryIndex(args[3]);
    const std::uint64_t nameLength = memoryIndex(args[4]);
    if (slot < 0 || slot >= kPresetWritableSlots || !rangeFits(offset, count) || !rangeFits(nameOffset, nameLength))
        return 0.0;
    try {
        const double* g = p.gmem->data();
        const std::string prefix = presetSlotPrefix(slot);
        const std::string fileName = prefix + presetName({g + nameOffset, nameLength}, slot) +
                                     std::string(kPresetExtension);

        std::lock_guard lock(store().mutex);
        if (store().directory.empty()) return 0.0;
        const fs::path folder = folderOf(p, args, 5);

        if (count == 0) {
            deleteSlotFiles(folder, prefix, {});
            return 1.0;
        }
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path target = folder / fileName;
        if (!replaceFileAtomically(target, folder / (prefix + std::string(kPresetTemporarySuffix)),
                                   encodePreset({g + offset, count})))
            return 0.0;
        // Only once the new file is in place: a save under a new name leaves no old file behind.
        deleteSlotFiles(folder, prefix, target);
        return 1.0;
    } catch (...) {
        return 0.0;
    }
}

}  // namespace builtin

}  // namespace jsfx
