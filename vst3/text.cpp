#include "vst3/base.h"

namespace vst3abi {

void copyText(char16* dest, std::size_t size, const char* src) {
    if (size == 0) return;
    std::size_t out = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(src ? src : "");
    while (*s && out + 1 < size) {
        char32_t cp = *s;
        int extra = 0;
        if (cp >= 0xF0) { cp &= 0x07; extra = 3; }
        else if (cp >= 0xE0) { cp &= 0x0F; extra = 2; }
        else if (cp >= 0xC0) { cp &= 0x1F; extra = 1; }
        else if (cp >= 0x80) { cp = U'?'; }
        ++s;
        for (; extra > 0; --extra) {
            if ((*s & 0xC0) != 0x80) { cp = U'?'; break; }
            cp = (cp << 6) | (*s++ & 0x3F);
        }
        dest[out++] = cp > 0xFFFF ? u'?' : static_cast<char16>(cp);
    }
    for (; out < size; ++out) dest[out] = 0;
}

void toUtf8(const char16* src, std::size_t size, char* dest, std::size_t destSize) {
    if (destSize == 0) return;
    std::size_t out = 0;
    auto put = [&](unsigned c) { if (out + 1 < destSize) dest[out++] = static_cast<char>(c); };
    for (std::size_t i = 0; src && i < size && src[i]; ++i) {
        const unsigned c = src[i];
        const std::size_t need = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (out + need >= destSize) break;  // never split a character
        if (need == 1) put(c);
        else if (need == 2) { put(0xC0 | (c >> 6)); put(0x80 | (c & 0x3F)); }
        else { put(0xE0 | (c >> 12)); put(0x80 | ((c >> 6) & 0x3F)); put(0x80 | (c & 0x3F)); }
    }
    dest[out] = 0;
}

}  // namespace vst3abi
