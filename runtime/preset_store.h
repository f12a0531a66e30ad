#pragma once
// The preset file store: one small file per user-preset slot, in a folder under the preset
// directory, read into and written from shared memory by the built-ins in builtins_preset.h.
//
//   <preset directory>/<folder>/<"%02d " of slot + 1><name>.ospreset
//
// File format (little-endian): "OSTLPRE1", uint32 n, n doubles.
//
// The preset directory and all file work are guarded by one process-wide mutex. It may be taken
// while a program's mutex is held (from a section).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace jsfx {

inline constexpr std::string_view kPresetMagic = "OSTLPRE1";
inline constexpr std::string_view kPresetExtension = ".ospreset";
inline constexpr std::string_view kPresetTemporarySuffix = ".writing";
// Slots that can be written: 0..98 (prefixes "01 " .. "99 ").
inline constexpr std::int32_t kPresetWritableSlots = 99;
// Longest file name most file systems accept, in bytes.
inline constexpr std::size_t kPresetFileNameLimit = 255;

// Sets the preset directory from OSTREL_PRESETS_DIR when it is set (even to nothing, which disables
// the store), else <application data>/Ostrel Audio/Presets. Called when a processor initialises;
// the directory is created by the first write, not here.
void configurePresetDirectory();
// Sets the preset directory explicitly; empty disables the store.
void setPresetDirectory(const std::filesystem::path& directory);
std::filesystem::path presetDirectory();

// Folder name for a requested one: / \ : * ? " < > | and control characters become '_'; a name of
// only dots and spaces (which would name the preset directory or its parent) becomes as many '_';
// an empty name becomes "default".
std::string presetFolderName(std::string_view requested);

// "%02d " of slot + 1: slot 0 gives "01 ", slot 98 "99 ", slot 99 "100 ".
std::string presetSlotPrefix(std::int64_t slot);

// Whether `fileName` is a preset file of the slot with `prefix`: prefix, at least one character,
// then the extension.
bool isSlotFile(std::string_view fileName, std::string_view prefix);

// The preset name held in shared-memory values, one character per value (truncated), ending at
// the first value below 1. Characters outside 32..126 and those not allowed in folder names become
// '_'; the name is cut so that a file name with a three-byte prefix fits kPresetFileNameLimit;
// trailing spaces and dots go. An empty result becomes "User <slot + 1>".
std::string presetName(std::span<const double> values, std::int32_t slot);

// The file image of `values`.
std::string encodePreset(std::span<const double> values);

}  // namespace jsfx
