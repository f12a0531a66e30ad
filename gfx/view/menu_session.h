#pragma once
// An open pop-up menu: the menu and its open submenus as panels on the screen, and what the pointer
// and the keys do to them. Submenus cascade to the right of their title's row, or to the left where
// the screen ends. Positions are screen pixels.
//
// Pointer: hovering a submenu's title opens it; a release on an item chooses it (once the pointer
// has moved or a button was pressed since opening, so the release of the press that opened the menu
// chooses nothing); a press, or a release after moving, outside every panel closes the menu with 0.
// Keys: up and down move the highlight, right or enter open a submenu, left closes it, enter
// chooses, escape closes the innermost submenu and at the top the menu.
#include <vector>

#include "gfx/pixel/bitmap.h"
#include "gfx/text/glyph_cache.h"
#include "gfx/view/key_codes.h"
#include "gfx/view/menu_layout.h"

namespace jsfx::view {

struct MenuArea {
    int x = 0, y = 0, width = 0, height = 0;
};

struct MenuPanel {
    const Menu* menu = nullptr;
    PanelLayout layout;
    int x = 0, y = 0;
    int hover = -1;        // highlighted entry, or -1
    bool changed = true;   // its pixels are to be drawn (again)

    bool contains(int px, int py) const noexcept {
        return px >= x && py >= y && px < x + layout.width && py < y + layout.height;
    }
};

class MenuSession {
public:
    // The menu opens with its top-left corner at (x, y), moved to stay inside `screen`. `menu` must
    // outlive the session.
    MenuSession(const Menu& menu, int x, int y, MenuArea screen, double scale);

    void pointerMoved(int x, int y);
    void pressed(int x, int y);
    void released(int x, int y);
    void keyPressed(Key key);

    bool isOpen() const noexcept { return open_; }
    // The chosen item's id; 0 while open or when nothing was chosen.
    int result() const noexcept { return result_; }

    const std::vector<MenuPanel>& panels() const noexcept { return panels_; }
    const MenuMetrics& metrics() const noexcept { return metrics_; }
    // Draws panel `index` into `into` and marks it drawn.
    void paint(std::size_t index, pixel::Bitmap& into);

private:
    MenuPanel makePanel(const Menu& menu);
    void place(MenuPanel& panel, int x, int y) const noexcept;
    int panelAt(int x, int y) const noexcept;
    void setHover(std::size_t panel, int entry) noexcept;
    void closeAfter(std::size_t panel) noexcept;
    // Opens the submenu of the parent's entry as the next panel unless it is open already.
    void openSubmenu(std::size_t parent, int entry);
    void moveHighlight(std::size_t panel, int step) noexcept;
    void choose(int id) noexcept;

    MenuMetrics metrics_;
    text::GlyphCache font_;
    MenuArea screen_;
    std::vector<MenuPanel> panels_;
    std::size_t active_ = 0;  // the panel the keys act on
    bool armed_ = false;
    bool open_ = true;
    int result_ = 0;
};

}  // namespace jsfx::view
