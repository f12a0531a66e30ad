#include "gfx/view/menu_popup.h"

#include "gfx/view/menu_session.h"

namespace jsfx::view {
namespace {

Key menuKey(platform::WindowKey key) noexcept {
    switch (key) {
    case platform::WindowKey::up: return Key::up;
    case platform::WindowKey::down: return Key::down;
    case platform::WindowKey::left: return Key::left;
    case platform::WindowKey::right: return Key::right;
    case platform::WindowKey::enter: return Key::enter;
    case platform::WindowKey::space: return Key::space;
    case platform::WindowKey::escape: return Key::escape;
    default: return Key::other;
    }
}

}  // namespace

int runPopupMenu(platform::PopupLayer& layer, const Menu& menu, int x, int y, double scale) {
    const platform::ScreenRect screen = layer.screen();
    MenuSession session(menu, x, y, {screen.x, screen.y, screen.width, screen.height}, scale);
    pixel::Bitmap pixels;  // one panel at a time: the layer keeps its own copy
    std::size_t shown = 0;
    while (session.isOpen()) {
        const std::vector<MenuPanel>& panels = session.panels();
        for (std::size_t i = 0; i < panels.size(); ++i) {
            if (!panels[i].changed) continue;
            session.paint(i, pixels);
            const MenuPanel& p = panels[i];
            layer.show(static_cast<int>(i), {p.x, p.y, pixels.width(), pixels.height()}, pixels.surface().pixels,
                       pixels.width());
        }
        if (panels.size() < shown) layer.hideFrom(static_cast<int>(panels.size()));
        shown = panels.size();

        const platform::WindowEvent e = layer.nextEvent();
        const int ex = static_cast<int>(e.x), ey = static_cast<int>(e.y);
        switch (e.type) {
        case platform::WindowEvent::Type::motion: session.pointerMoved(ex, ey); break;
        case platform::WindowEvent::Type::buttonPress: session.pressed(ex, ey); break;
        case platform::WindowEvent::Type::buttonRelease: session.released(ex, ey); break;
        case platform::WindowEvent::Type::keyPress: session.keyPressed(menuKey(e.key)); break;
        default: break;
        }
    }
    return session.result();
}

}  // namespace jsfx::view
