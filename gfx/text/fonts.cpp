#include "gfx/text/fonts.h"

namespace jsfx::text {

struct Fonts::Slot {
    int height = 0;
};

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

int Fonts::currentHeight() const noexcept {
    if (current < 0 || current >= kSlots || !slots_[static_cast<std::size_t>(current)]) return 8;
    const int h = slots_[static_cast<std::size_t>(current)]->height;
    return h > 0 ? h : 8;
}

}  // namespace jsfx::text
