// UTF-8 text as the text routine decodes it for drawing. Decoding always moves forward, yields only
// Unicode scalar values, and for well-formed text (judged here by the table of well-formed byte
// sequences, independently of the decoder) gives back exactly the code points that were encoded.
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_target.h"
#include "gfx/text/utf8.h"

namespace {

using korvante::fuzz::check;

// Length of the well-formed sequence at text[pos], or 0 when it is ill-formed.
std::size_t wellFormedLength(std::string_view text, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const std::size_t left = text.size() - pos;
    const unsigned char b0 = at(0);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 == 0xE0) length = 3, low = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEC) length = 3;
    else if (b0 == 0xED) length = 3, high = 0x9F;
    else if (b0 >= 0xEE && b0 <= 0xEF) length = 3;
    else if (b0 == 0xF0) length = 4, low = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
    else if (b0 == 0xF4) length = 4, high = 0x8F;
    else return 0;
    if (left < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return length;
}

char32_t codePointOf(std::string_view text, std::size_t pos, std::size_t length) {
    const auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[pos + i])); };
    switch (length) {
        case 1: return at(0);
        case 2: return (at(0) & 0x1F) << 6 | (at(1) & 0x3F);
        case 3: return (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
        default: return (at(0) & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = jsfx::text::decodeUtf8(text, pos);
        check(pos > start && pos <= text.size(), "decoding did not move forward within the text");
        check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "decoded a value that is no scalar value");
        const std::size_t length = wellFormedLength(text, start);
        if (length > 0) {
            check(pos - start == length, "a well-formed sequence decoded to another length");
            check(c == codePointOf(text, start, length), "a well-formed sequence decoded wrongly");
        } else {
            check(c == jsfx::text::kReplacementCharacter, "an ill-formed sequence decoded to a character");
        }
    }
    return 0;
}
