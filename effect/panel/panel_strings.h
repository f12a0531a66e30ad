#pragma once
// The panel's literal strings, by name. The program's literal table is this list in this order.
#include <span>

#include "runtime/strings.h"

namespace korvante {

enum class PanelString : int {
    kMissingSkin,
    kCount,
};

std::span<const jsfx::LiteralString> panelLiterals() noexcept;

// The string number of a literal, as the drawing functions take it.
constexpr double panelString(PanelString s) noexcept {
    return jsfx::StringTable::kLiteralBase + static_cast<int>(s);
}

}  // namespace korvante
