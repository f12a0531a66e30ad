#pragma once
// The preset-file built-ins (see runtime/preset_store.h for the folder, names and format).
//
// Argument conversions: the slot is truncated to an int32 (NaN gives 0); offsets and counts follow
// the memory index rule. The folder argument names a string; when it names none, or an empty one,
// the program's shared-memory name is the folder. Both need the program's shared memory and return
// 0 without it. Missing numeric arguments count as 0.
#include <initializer_list>
#include <span>

#include "runtime/program.h"

namespace jsfx::builtin {

// preset_read(slot, offset, count [, folder])
//   slot < 0: 0 when the folder is a real directory (not a symbolic link), else -1.
//   slot >= 0: fills gmem[offset ..] from the slot's first valid file, in name order, and returns
//   the number of values read; the rest of the count is set to 0. 0 when no file is valid, or when
//   offset + count passes the end of shared memory.
double preset_read(Program& p, std::span<const double> args);
inline double preset_read(Program& p, std::initializer_list<double> args) {
    return preset_read(p, std::span<const double>(args.begin(), args.size()));
}

// preset_write(slot, offset, count, nameOffset, nameLength [, folder])
//   count > 0: saves gmem[offset .. offset + count - 1] as the slot's file, named after the name in
//   gmem[nameOffset ..], and deletes the slot's other files. 1 on success, else 0.
//   count = 0: deletes the slot's files; 1.
//   0 with fewer than five arguments, a slot outside 0..98, or a range past the end of shared memory.
double preset_write(Program& p, std::span<const double> args);
inline double preset_write(Program& p, std::initializer_list<double> args) {
    return preset_write(p, std::span<const double>(args.begin(), args.size()));
}

}  // namespace jsfx::builtin
