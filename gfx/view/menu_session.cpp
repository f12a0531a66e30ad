#include "gfx/view/menu_session.h"

#include <algorithm>

#include "gfx/view/menu_paint.h"

namespace jsfx::view {

MenuSession::MenuSession(const Menu& menu, int x, int y, MenuArea screen, double scale)
    : metrics_(MenuMetrics::at(scale)), screen_(screen) {
    defineMenuFont(font_, metrics_);
    MenuPanel& root = panels_.emplace_back(makePanel(menu));
    place(root, x, y);
}

MenuPanel MenuSession::makePanel(const Menu& menu) {
    MenuPanel panel;
    panel.menu = &menu;
    panel.layout = layoutPanel(menu, metrics_, font_, std::max(screen_.width, metrics_.minWidth), screen_.height);
    return panel;
}

// Keeps the panel on the screen: pushed left and up from the right and bottom edges, never past the
// left and top ones (a panel taller than the screen hangs below it).
void MenuSession::place(MenuPanel& panel, int x, int y) const noexcept {
    const int right = screen_.x + screen_.width, bottom = screen_.y + screen_.height;
    panel.x = std::max(std::min(x, right - panel.layout.width), screen_.x);
    panel.y = std::max(std::min(y, bottom - panel.layout.height), screen_.y);
}

int MenuSession::panelAt(int x, int y) const noexcept {
    for (std::size_t i = panels_.size(); i-- > 0;)
        if (panels_[i].contains(x, y)) return static_cast<int>(i);
    return -1;
}

void MenuSession::setHover(std::size_t panel, int entry) noexcept {
    MenuPanel& p = panels_[panel];
    if (p.hover == entry) return;
    p.hover = entry;
    p.changed = true;
}

void MenuSession::closeAfter(std::size_t panel) noexcept {
    if (panels_.size() > panel + 1) panels_.resize(panel + 1);
    active_ = std::min(active_, panel);
}

void MenuSession::openSubmenu(std::size_t parent, int entry) {
    const MenuEntry& title = panels_[parent].menu->entries[static_cast<std::size_t>(entry)];
    if (panels_.size() > parent + 1 && panels_[parent + 1].menu == title.submenu.get()) return;
    closeAfter(parent);
    MenuPanel child = makePanel(*title.submenu);
    const MenuPanel& from = panels_[parent];
    const MenuMetrics& m = metrics_;
    // Beside the parent, borders overlapping, its first row level with the title's row; to the left
    // of the parent when the right side has no room.
    int x = from.x + from.layout.width - m.border;
    if (x + child.layout.width > screen_.x + screen_.width) x = from.x - child.layout.width + m.border;
    const int y = from.y + from.layout.rows[static_cast<std::size_t>(entry)].top - m.padding - m.border;
    child.x = std::max(x, screen_.x);
    place(child, child.x, y);
    panels_.push_back(std::move(child));
}

void MenuSession::moveHighlight(std::size_t panel, int step) noexcept {
    MenuPanel& p = panels_[panel];
    const int count = static_cast<int>(p.layout.rows.size());
    int next = p.hover < 0 && step < 0 ? count : p.hover;
    for (int n = 0; n < count; ++n) {
        next = ((next + step) % count + count) % count;
        if (isSelectable(p.menu->entries[static_cast<std::size_t>(next)])) {
            closeAfter(panel);
            setHover(panel, next);
            return;
        }
    }
}

void MenuSession::choose(int id) noexcept {
    open_ = false;
    result_ = id;
}

void MenuSession::pointerMoved(int x, int y) {
    if (!open_) return;
    armed_ = true;
    const int at = panelAt(x, y);
    if (at < 0) {
        // Off every panel: the innermost one lets go of its highlight (a title whose submenu is open
        // stays lit in its parent).
        setHover(panels_.size() - 1, -1);
        return;
    }
    const auto p = static_cast<std::size_t>(at);
    const MenuPanel& panel = panels_[p];
    const int row = panel.layout.rowAt(x - panel.x, y - panel.y);
    if (row < 0) return;  // border or padding: nothing changes
    active_ = p;
    const MenuEntry& e = panel.menu->entries[static_cast<std::size_t>(row)];
    if (!isSelectable(e)) {
        closeAfter(p);
        setHover(p, -1);
        return;
    }
    setHover(p, row);
    if (e.kind == MenuEntry::Kind::submenu) openSubmenu(p, row);
    else closeAfter(p);
}

void MenuSession::pressed(int x, int y) {
    if (!open_) return;
    armed_ = true;
    if (panelAt(x, y) < 0) choose(0);
}

void MenuSession::released(int x, int y) {
    if (!open_ || !armed_) return;
    const int at = panelAt(x, y);
    if (at < 0) {
        choose(0);
        return;
    }
    const MenuPanel& panel = panels_[static_cast<std::size_t>(at)];
    const int row = panel.layout.rowAt(x - panel.x, y - panel.y);
    if (row < 0) return;
    const MenuEntry& e = panel.menu->entries[static_cast<std::size_t>(row)];
    if (!isSelectable(e)) return;
    if (e.kind == MenuEntry::Kind::item) choose(e.id);
    else openSubmenu(static_cast<std::size_t>(at), row);
}

void MenuSession::keyPressed(Key key) {
    if (!open_) return;
    const std::size_t a = std::min(active_, panels_.size() - 1);
    const MenuPanel& panel = panels_[a];
    const MenuEntry* hovered =
        panel.hover >= 0 ? &panel.menu->entries[static_cast<std::size_t>(panel.hover)] : nullptr;
    const bool onSubmenu = hovered && hovered->kind == MenuEntry::Kind::submenu && isSelectable(*hovered);
    switch (key) {
    case Key::down: moveHighlight(a, 1); break;
    case Key::up: moveHighlight(a, -1); break;
    case Key::right:
    case Key::enter:
    case Key::space:
        if (onSubmenu) {
            openSubmenu(a, panel.hover);
            active_ = a + 1;
            if (panels_[a + 1].hover < 0) moveHighlight(a + 1, 1);
        } else if (key != Key::right && hovered && isSelectable(*hovered)) {
            choose(hovered->id);
        }
        break;
    case Key::left:
    case Key::escape:
        if (a > 0) closeAfter(a - 1);
        else if (key == Key::escape) choose(0);
        break;
    default: break;
    }
}

void MenuSession::paint(std::size_t index, pixel::Bitmap& into) {
    MenuPanel& panel = panels_[index];
    paintPanel(into, *panel.menu, panel.layout, metrics_, font_, panel.hover);
    panel.changed = false;
}

}  // namespace jsfx::view
