#pragma once
// The 128 font slots of a drawing surface and the current font.
//
// Slots are numbered 1..128 by programs and stored at 0..127; -1 is the built-in 8 × 8 font.
#include <array>
#include <memory>

namespace jsfx::text {

class Fonts {
public:
    static constexpr int kSlots = 128;
    static constexpr int kBuiltin = -1;

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Height in pixels of the current font: 8 for the built-in font or a slot that cannot be used.
    int currentHeight() const noexcept;

    int current = kBuiltin;

private:
    struct Slot;
    std::array<std::unique_ptr<Slot>, kSlots> slots_;
};

}  // namespace jsfx::text
