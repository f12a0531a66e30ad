#include "gfx/text/utf8.h"

namespace jsfx::text {

char32_t decodeUtf8(std::string_view text, std::size_t& pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos++);
    if (lead < 0x80) return lead;

    int more = 0;
    char32_t cp = 0;
    // The allowed range of the first continuation byte excludes overlong forms, surrogates and values
    // above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacementCharacter;
    }
    for (int i = 0; i < more; ++i) {
        if (pos >= text.size()) return kReplacementCharacter;
        const unsigned char c = byte(pos);
        if (c < low || c > high) return kReplacementCharacter;  // not consumed: it starts the next one
        low = 0x80;
        high = 0xBF;
        cp = cp << 6 | (c & 0x3Fu);
        ++pos;
    }
    return cp;
}

}  // namespace jsfx::text
