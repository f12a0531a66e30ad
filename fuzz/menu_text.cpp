// The pop-up menu text a program hands gfx_showmenu. Items that can be chosen are numbered 1, 2, 3
// ... in order of appearance across submenus; labels never keep the separator; submenus nest as deep
// as the text says without exhausting the stack.
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "gfx/view/menu_text.h"

namespace {

using jsfx::view::Menu;
using jsfx::view::MenuEntry;
using korvante::fuzz::check;

// Walks the menu without recursion (it may be deep) and checks the numbering.
void checkMenu(const Menu& root) {
    int nextId = 1;
    std::vector<std::pair<const Menu*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [menu, index] = stack.back();
        if (index == menu->entries.size()) {
            stack.pop_back();
            continue;
        }
        const MenuEntry& entry = menu->entries[index++];
        check(entry.label.find('|') == std::string::npos, "a label holds the item separator");
        switch (entry.kind) {
            case MenuEntry::Kind::item:
                check(entry.id == nextId++, "items are not numbered in order");
                break;
            case MenuEntry::Kind::separator:
                check(entry.label.empty(), "a separator with a label");
                break;
            case MenuEntry::Kind::submenu:
                check(entry.submenu != nullptr, "a submenu without its menu");
                stack.push_back({entry.submenu.get(), 0});
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Menu menu = jsfx::view::parseMenuText(std::string_view(reinterpret_cast<const char*>(data), size));
    checkMenu(menu);
    return 0;
}
