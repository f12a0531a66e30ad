#pragma once
// Shared memory: one block of 1048576 doubles per namespace, shared by every program of the process
// that names it, and kept in a file between runs of the host.
//
// The registry and the directory are guarded by one process-wide mutex. Block values are plain
// memory that programs read and write without synchronisation.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace jsfx {

class Program;

class GMem {
public:
    static constexpr std::size_t kSlots = 1048576;

    explicit GMem(std::filesystem::path path);
    // Writes the block to its file (the last holder let go).
    ~GMem();
    GMem(const GMem&) = delete;
    GMem& operator=(const GMem&) = delete;

    double* data() noexcept { return data_.get(); }
    const std::filesystem::path& path() const noexcept { return path_; }

    // Writes the values from index 0 through the last non-zero one, through a temporary file that
    // replaces the old one atomically. Failures are ignored: the block then lives in memory only.
    void write() const;

private:
    std::filesystem::path path_;
    std::unique_ptr<double[]> data_;
};

// File name of a namespace: characters other than letters, digits, '-' and '_' become '_'; an empty
// name becomes "default"; then ".gmem".
std::string gmemFileName(std::string_view name);

// Sets the shared-memory directory from JSFX_GMEM_DIR, else APPDATA-based default; creates it; keeps
// the previous value when that fails. Called when a processor initialises.
void configureGMemDirectory();
// Sets the directory explicitly (empty: memory only). Returns false and keeps the old value when it
// cannot be created.
bool setGMemDirectory(const std::filesystem::path& directory);
std::filesystem::path gmemDirectory();

// Gives `program` the block of `name`, creating (and loading) it when no live block has that name.
void attachGMem(Program& program, const std::string& name);
// Writes the program's block to its file now.
void flushGMem(Program& program);

}  // namespace jsfx
