#include "resources/skin_images.h"

#include <array>
#include <cstdint>

// Linked in by korvante_embed (cmake/embed.cmake).
extern "C" const std::uint8_t korvante_skin_plate[], korvante_skin_plate_end[];
extern "C" const std::uint8_t korvante_skin_parts[], korvante_skin_parts_end[];
extern "C" const std::uint8_t korvante_skin_back[], korvante_skin_back_end[];
extern "C" const std::uint8_t korvante_skin_back_parts[], korvante_skin_back_parts_end[];

namespace korvante {
namespace {

jsfx::EmbeddedImage entry(std::int32_t id, const char* name, const std::uint8_t* begin,
                          const std::uint8_t* end) {
    return {id, name, begin, static_cast<std::uint64_t>(end - begin)};
}

}  // namespace

std::span<const jsfx::EmbeddedImage> skinImages() {
    static const std::array<jsfx::EmbeddedImage, 4> table{{
        entry(0, "KORVANTE Plate.png", korvante_skin_plate, korvante_skin_plate_end),
        entry(1, "KORVANTE Parts.png", korvante_skin_parts, korvante_skin_parts_end),
        entry(2, "KORVANTE Back.png", korvante_skin_back, korvante_skin_back_end),
        entry(3, "KORVANTE Back Parts.png", korvante_skin_back_parts, korvante_skin_back_parts_end),
    }};
    return table;
}

}  // namespace korvante
