#pragma once
// Draws one panel of a pop-up menu: its box, the highlighted row, separators, check marks, labels
// (greyed when disabled) and the arrow of each submenu title.
#include "gfx/pixel/bitmap.h"
#include "gfx/view/menu_layout.h"

namespace jsfx::view {

// `into` takes the layout's size; `hover` is the highlighted entry or -1.
void paintPanel(pixel::Bitmap& into, const Menu& menu, const PanelLayout& layout, const MenuMetrics& metrics,
                text::GlyphCache& font, int hover);

}  // namespace jsfx::view
