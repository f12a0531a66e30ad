#pragma once
// C stdio files opened by path, and the steps of replacing a file safely. On Windows names reach the
// file system as wide characters, so every name a path can hold opens.
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace platform {

// `mode` is a std::fopen mode ("rb", "wb", ...). Null on failure.
std::FILE* openFile(const std::filesystem::path& path, const char* mode) noexcept;

// Moves `file` to `offset` bytes from its start, beyond 2 GB too; false where the file cannot seek
// (a pipe).
bool seekFile(std::FILE* file, std::uint64_t offset) noexcept;

// Creates `path` for binary writing only when nothing (not even a dangling link) is at that name, so
// the bytes never go through a link to a file elsewhere. Null on failure.
std::FILE* createNewFile(const std::filesystem::path& path) noexcept;

// Flushes `file` and pushes its contents to the disk; false when either fails.
bool flushToDisk(std::FILE* file) noexcept;

// Renames `from` to `to` in one step, replacing a file at `to`; false (with both left as they were)
// when the system refuses.
bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

// The standard output, switched to binary (Windows would turn every LF byte into CR LF).
std::FILE* binaryStandardOutput() noexcept;

// This process's id, to keep temporary names of two processes apart.
long processId() noexcept;

}  // namespace platform
