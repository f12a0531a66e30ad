#include "gfx/text/font_files.h"

#include <cctype>

// Linked in by korvante_embed (gfx/text/CMakeLists.txt).
extern "C" {
extern const unsigned char korvante_font_sans_regular[], korvante_font_sans_regular_end[];
extern const unsigned char korvante_font_sans_bold[], korvante_font_sans_bold_end[];
extern const unsigned char korvante_font_sans_italic[], korvante_font_sans_italic_end[];
extern const unsigned char korvante_font_sans_bolditalic[], korvante_font_sans_bolditalic_end[];
extern const unsigned char korvante_font_spartan_regular[], korvante_font_spartan_regular_end[];
extern const unsigned char korvante_font_spartan_bold[], korvante_font_spartan_bold_end[];
}

namespace jsfx::text {
namespace {

std::span<const unsigned char> bytes(const unsigned char* begin, const unsigned char* end) noexcept {
    return {begin, static_cast<std::size_t>(end - begin)};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

Family familyForFace(std::string_view face) noexcept {
    return equalsIgnoringCase(face, "Futura") ? Family::Spartan : Family::Sans;
}

const FontFile& fontFile(Family family, bool bold, bool italic) noexcept {
    static const FontFile sans[4] = {
        {bytes(korvante_font_sans_regular, korvante_font_sans_regular_end), false, false},
        {bytes(korvante_font_sans_bold, korvante_font_sans_bold_end), true, false},
        {bytes(korvante_font_sans_italic, korvante_font_sans_italic_end), false, true},
        {bytes(korvante_font_sans_bolditalic, korvante_font_sans_bolditalic_end), true, true},
    };
    static const FontFile spartan[2] = {
        {bytes(korvante_font_spartan_regular, korvante_font_spartan_regular_end), false, false},
        {bytes(korvante_font_spartan_bold, korvante_font_spartan_bold_end), true, false},
    };
    if (family == Family::Spartan) return spartan[bold ? 1 : 0];
    return sans[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

}  // namespace jsfx::text
