// The Windows editor window is not built yet: no child window can be made, so hosts show their own
// generic editor.
#include "platform/window.h"

namespace platform {

namespace {

std::unique_ptr<Window> createChild(void*, int, int, Window::EventHandler) { return nullptr; }
std::unique_ptr<Window> createTopLevel(const std::string&, int, int, Window::EventHandler) { return nullptr; }

constexpr WindowSystem kNone{&createChild, &createTopLevel};

}  // namespace

const WindowSystem& nativeWindowSystem() noexcept { return kNone; }

}  // namespace platform
