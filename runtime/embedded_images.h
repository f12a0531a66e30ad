#pragma once
// The images a compiled program carries inside the module, found by the file name its source used.
#include <cstdint>
#include <span>

namespace jsfx {

class Program;

struct EmbeddedImage {
    std::int32_t id;           // position in the table: 0, 1, 2, ...
    const char* name;          // file name as written in the program's source
    const std::uint8_t* data;  // the PNG file's bytes, read in place
    std::uint64_t size;
};

// The entry whose id equals `file` exactly, else the entry whose name (after its last '/') equals the
// last path component (after '/' or '\') of the program string `file` names, case-sensitively, in
// table order. Null when nothing matches.
const EmbeddedImage* findEmbeddedImage(const Program& program, double file);

}  // namespace jsfx
