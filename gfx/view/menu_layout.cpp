#include "gfx/view/menu_layout.h"

#include <algorithm>
#include <cmath>

#include "gfx/text/text_routine.h"

namespace jsfx::view {

MenuMetrics MenuMetrics::at(double scale) noexcept {
    if (!(scale > 0) || scale > 16) scale = 1;
    const MenuMetrics one;
    const auto scaled = [scale](int v) { return std::max(1, static_cast<int>(std::lround(v * scale))); };
    MenuMetrics m;
    m.scale = scale;
    m.border = scaled(one.border);
    m.padding = scaled(one.padding);
    m.rowHeight = scaled(one.rowHeight);
    m.separatorHeight = scaled(one.separatorHeight);
    m.labelLeft = scaled(one.labelLeft);
    m.labelRightGap = scaled(one.labelRightGap);
    m.minWidth = scaled(one.minWidth);
    m.fontEm = scaled(one.fontEm);
    return m;
}

bool defineMenuFont(text::GlyphCache& font, const MenuMetrics& metrics) {
    return font.define("Arial", -metrics.fontEm, 0, true);
}

bool isSelectable(const MenuEntry& entry) noexcept {
    if (entry.disabled) return false;
    switch (entry.kind) {
    case MenuEntry::Kind::item: return true;
    case MenuEntry::Kind::submenu: return entry.submenu && !entry.submenu->entries.empty();
    case MenuEntry::Kind::separator: return false;
    }
    return false;
}

int PanelLayout::rowAt(int x, int y) const noexcept {
    if (x < 0 || x >= width) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (y >= rows[i].top && y < rows[i].top + rows[i].height) return static_cast<int>(i);
    return -1;
}

PanelLayout layoutPanel(const Menu& menu, const MenuMetrics& m, text::GlyphCache& font, int maxWidth,
                        int maxHeight) {
    PanelLayout layout;
    int labels = 0;
    int y = m.border + m.padding;
    for (const MenuEntry& e : menu.entries) {
        const bool separator = e.kind == MenuEntry::Kind::separator;
        const int height = separator ? m.separatorHeight : m.rowHeight;
        if (y + height + m.padding + m.border > maxHeight) break;
        layout.rows.push_back({y, height});
        y += height;
        if (!separator) labels = std::max(labels, text::runText(&font, e.label, {}, 0, nullptr).width);
    }
    layout.height = y + m.padding + m.border;
    layout.width = std::max(m.minWidth, m.labelLeft + labels + m.labelRightGap);
    layout.width = std::max(std::min(layout.width, maxWidth), m.labelLeft + m.labelRightGap);
    return layout;
}

}  // namespace jsfx::view
