// Window creation through the installed window system; the system itself lives in korvante_window.
#include "platform/window.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<const WindowSystem*> installed{nullptr};

}  // namespace

void installWindowSystem(const WindowSystem* system) noexcept { installed.store(system); }

std::unique_ptr<Window> Window::createChild(void* parent, int width, int height, EventHandler handler) {
    const WindowSystem* system = installed.load();
    return system ? system->createChild(parent, width, height, std::move(handler)) : nullptr;
}

std::unique_ptr<Window> Window::createTopLevel(const std::string& title, int width, int height,
                                               EventHandler handler) {
    const WindowSystem* system = installed.load();
    return system ? system->createTopLevel(title, width, height, std::move(handler)) : nullptr;
}

}  // namespace platform
