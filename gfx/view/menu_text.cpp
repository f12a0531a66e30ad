#include "gfx/view/menu_text.h"

namespace jsfx::view {

Menu::Menu() = default;
Menu::Menu(Menu&&) noexcept = default;
Menu& Menu::operator=(Menu&&) noexcept = default;

Menu::~Menu() {
    std::vector<std::unique_ptr<Menu>> pending;
    const auto detach = [&pending](Menu& menu) {
        for (MenuEntry& e : menu.entries)
            if (e.submenu) pending.push_back(std::move(e.submenu));
    };
    detach(*this);
    while (!pending.empty()) {
        const std::unique_ptr<Menu> menu = std::move(pending.back());
        pending.pop_back();
        detach(*menu);
    }  // each goes with no submenu left under it
}

Menu parseMenuText(std::string_view text) {
    Menu root;
    std::vector<Menu*> open{&root};  // the menu each new entry joins is open.back()
    int nextId = 1;
    while (true) {
        const std::size_t bar = text.find('|');
        std::string_view item = text.substr(0, bar);
        bool opens = false, closes = false, checked = false, disabled = false;
        std::size_t flags = 0;
        for (; flags < item.size(); ++flags) {
            const char c = item[flags];
            if (c == '>') opens = true;
            else if (c == '<') closes = true;
            else if (c == '!') checked = true;
            else if (c == '#') disabled = true;
            else break;
        }
        const std::string_view label = item.substr(flags);
        Menu& into = *open.back();
        if (opens) {
            MenuEntry& entry = into.entries.emplace_back();
            entry.kind = MenuEntry::Kind::submenu;
            entry.label = label;
            entry.disabled = disabled;
            entry.submenu = std::make_unique<Menu>();
            open.push_back(entry.submenu.get());
        } else if (!label.empty()) {
            MenuEntry& entry = into.entries.emplace_back();
            entry.label = label;
            entry.id = nextId++;
            entry.checked = checked;
            entry.disabled = disabled;
        } else if (!closes) {
            into.entries.emplace_back().kind = MenuEntry::Kind::separator;
        }
        if (closes && !opens && open.size() > 1) open.pop_back();
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return root;
}

}  // namespace jsfx::view
