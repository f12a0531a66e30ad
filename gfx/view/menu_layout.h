#pragma once
// One panel of a pop-up menu laid out in device pixels at a content scale: its size, where each
// entry's row lies, and which row a point falls in.
#include <vector>

#include "gfx/text/glyph_cache.h"
#include "gfx/view/menu_text.h"

namespace jsfx::view {

// Sizes of a menu panel in device pixels; at(2) doubles every size of at(1).
struct MenuMetrics {
    double scale = 1;
    int border = 1;
    int padding = 4;          // above the first row and below the last
    int rowHeight = 22;
    int separatorHeight = 9;
    int labelLeft = 26;       // from the panel's left edge; the check mark sits left of it
    int labelRightGap = 30;   // from the label's end to the panel's right edge; holds a submenu's arrow
    int minWidth = 140;
    int fontEm = 13;

    static MenuMetrics at(double scale) noexcept;
};

// Makes `font` the labels' typeface at the metrics' size.
bool defineMenuFont(text::GlyphCache& font, const MenuMetrics& metrics);

// Entries a user can pick or open: enabled items and enabled titles of non-empty submenus.
bool isSelectable(const MenuEntry& entry) noexcept;

struct MenuRow {
    int top = 0;
    int height = 0;
};

struct PanelLayout {
    int width = 0;
    int height = 0;
    std::vector<MenuRow> rows;  // one per entry, in order, for as many entries as fit

    // The entry whose row holds (x, y) (panel pixels), or -1 over the border, the padding or outside.
    int rowAt(int x, int y) const noexcept;
};

// The panel fits its widest label, but no more than maxWidth. It holds the entries that fit in
// maxHeight; the rest are left out (a menu taller than the screen is cut at its bottom).
PanelLayout layoutPanel(const Menu& menu, const MenuMetrics& metrics, text::GlyphCache& font, int maxWidth,
                        int maxHeight);

}  // namespace jsfx::view
