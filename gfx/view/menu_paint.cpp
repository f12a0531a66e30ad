#include "gfx/view/menu_paint.h"

#include <algorithm>

#include "gfx/pixel/draw.h"
#include "gfx/raster/batch.h"
#include "gfx/text/mask_compositor.h"

namespace jsfx::view {
namespace {

// The dark scheme of the product's own overlays.
constexpr pixel::Pixel kBackground = 0xff1c1d21;
constexpr pixel::Pixel kBorder = 0xff4a4d55;
constexpr pixel::Pixel kHighlight = 0xff3e4046;
constexpr pixel::Pixel kSeparator = 0xff34363c;
constexpr pixel::Pixel kText = 0xffd6d8dc;
constexpr pixel::Pixel kGreyed = 0xff60636a;

// A tick in the check column, drawn anti-aliased so that it stays smooth at any scale.
void addCheckMark(raster::Path& path, const MenuMetrics& m, const MenuRow& row) {
    const double s = m.scale;
    const double x = m.border + 8 * s, y = row.top + row.height / 2.0;
    const double width = 1.7 * s;
    path.clear();
    raster::addStroke(path, x, y, x + 3.5 * s, y + 3.5 * s, width, raster::Cap::Round);
    raster::addStroke(path, x + 3.5 * s, y + 3.5 * s, x + 10 * s, y - 4.5 * s, width, raster::Cap::Round);
}

// A small triangle pointing right at the panel's right edge.
void addArrow(raster::Path& path, const MenuMetrics& m, const PanelLayout& layout, const MenuRow& row) {
    const double s = m.scale;
    const double right = layout.width - m.border - 10 * s, y = row.top + row.height / 2.0;
    const raster::Point points[] = {{right - 4.5 * s, y - 4.5 * s}, {right, y}, {right - 4.5 * s, y + 4.5 * s}};
    path.clear();
    raster::addPolygon(path, points, 3);
}

}  // namespace

void paintPanel(pixel::Bitmap& into, const Menu& menu, const PanelLayout& layout, const MenuMetrics& m,
                text::GlyphCache& font, int hover) {
    if (!into.resize(layout.width, layout.height)) return;
    const pixel::Surface surface = into.surface();
    pixel::clear(surface, kBorder);
    const int inner = layout.width - 2 * m.border;
    pixel::fillRect(surface, m.border, m.border, inner, layout.height - 2 * m.border, {kBackground});

    raster::Batch batch;
    raster::Path path;
    for (std::size_t i = 0; i < menu.entries.size() && i < layout.rows.size(); ++i) {
        const MenuEntry& e = menu.entries[i];
        const MenuRow& row = layout.rows[i];
        if (e.kind == MenuEntry::Kind::separator) {
            const int line = std::max(1, m.border);
            pixel::fillRect(surface, m.border + m.padding, row.top + (row.height - line) / 2,
                            inner - 2 * m.padding, line, {kSeparator});
            continue;
        }
        if (static_cast<int>(i) == hover && isSelectable(e))
            pixel::fillRect(surface, m.border, row.top, inner, row.height, {kHighlight});
        const pixel::Paint ink{isSelectable(e) ? kText : kGreyed};
        if (e.checked) {
            addCheckMark(path, m, row);
            batch.add(into, ink, path);
        }
        if (e.kind == MenuEntry::Kind::submenu) {
            addArrow(path, m, layout, row);
            batch.add(into, ink, path);
        }
        batch.flush();
        text::SurfaceTextTarget target(surface, ink);
        const int labelRight = layout.width - m.labelRightGap + m.padding;
        text::runText(&font, e.label, {m.labelLeft, row.top, labelRight, row.top + row.height}, text::kAlignMiddle,
                      &target);
    }
}

}  // namespace jsfx::view
