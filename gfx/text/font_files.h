#pragma once
// The typefaces linked into the module, and which one stands in for a face name a program asks for.
//
// "Futura" is drawn with League Spartan (regular and bold); every other name with Liberation Sans
// (regular, bold, italic, bold italic), which also covers Cyrillic and stands in for glyphs the
// first family lacks.
#include <cstdint>
#include <span>
#include <string_view>

namespace jsfx::text {

enum class Family : std::uint8_t { Sans, Spartan };

struct FontFile {
    std::span<const unsigned char> bytes;
    bool bold = false;
    bool italic = false;
};

Family familyForFace(std::string_view face) noexcept;

// The file of `family` closest to the style asked for: a bold request keeps bold, then italic.
const FontFile& fontFile(Family family, bool bold, bool italic) noexcept;

}  // namespace jsfx::text
