#pragma once
// UTF-8 decoding for text drawing. Malformed input never yields garbage: every maximal ill-formed
// subsequence (a stray continuation byte, a truncated sequence, an overlong form, a surrogate, a value
// above U+10FFFF) decodes to one U+FFFD, and decoding always moves forward.
#include <cstddef>
#include <string_view>

namespace jsfx::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point starting at text[pos] and moves pos past it. pos must be < text.size().
char32_t decodeUtf8(std::string_view text, std::size_t& pos) noexcept;

}  // namespace jsfx::text
