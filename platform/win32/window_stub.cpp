// The Windows editor window is not built yet: no child window can be made, so hosts show their own
// generic editor.
#include "platform/window.h"

namespace platform {

const char* childWindowType() { return "HWND"; }

std::unique_ptr<Window> Window::createChild(void*, int, int, EventHandler) { return nullptr; }
std::unique_ptr<Window> Window::createTopLevel(const std::string&, int, int, EventHandler) { return nullptr; }

}  // namespace platform
