#pragma once
// The pop-up menu text of gfx_showmenu: items separated by "|", each optionally prefixed by any of
// ">" (opens a submenu titled by this item), "<" (last item of the current submenu), "!" (checked)
// and "#" (disabled). Items that can be chosen are numbered from 1 in order of appearance, across
// submenus; submenu titles and separators (empty labels) take no number.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jsfx::view {

struct MenuEntry;

struct Menu {
    std::vector<MenuEntry> entries;

    Menu();
    Menu(Menu&&) noexcept;
    Menu& operator=(Menu&&) noexcept;
    // Takes nested submenus apart level by level: a text may nest them arbitrarily deep, and
    // destroying them recursively would run out of stack.
    ~Menu();
};

struct MenuEntry {
    enum class Kind { item, separator, submenu };
    Kind kind = Kind::item;
    std::string label;
    int id = 0;  // items only: the number the menu returns when this is chosen
    bool checked = false;
    bool disabled = false;
    std::unique_ptr<Menu> submenu;  // submenus only
};

Menu parseMenuText(std::string_view text);

}  // namespace jsfx::view
