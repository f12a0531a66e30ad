#include "effect/panel/panel_strings.h"

#include <string_view>

namespace korvante {

namespace {

constexpr jsfx::LiteralString literal(std::string_view s) noexcept { return {s.data(), s.size()}; }

constexpr jsfx::LiteralString kLiterals[] = {
    literal("KORVANTE: KORVANTE Plate.png / Parts.png not found next to the JSFX"),
};
static_assert(std::size(kLiterals) == static_cast<std::size_t>(PanelString::kCount));

}  // namespace

std::span<const jsfx::LiteralString> panelLiterals() noexcept { return kLiterals; }

}  // namespace korvante
