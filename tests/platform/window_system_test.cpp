// Windows are made by the installed window system only; without one, none is made (and nothing here
// links a window system).
#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"

namespace platform {
namespace {

struct Calls {
    void* parent = nullptr;
    std::string title;
    int width = 0, height = 0;
    int events = 0;
};
Calls calls;

std::unique_ptr<Window> recordChild(void* parent, int width, int height, Window::EventHandler handler) {
    calls.parent = parent;
    calls.width = width;
    calls.height = height;
    WindowEvent event{};
    event.type = WindowEvent::Type::expose;
    handler(event);
    return nullptr;
}

std::unique_ptr<Window> recordTopLevel(const std::string& title, int width, int height, Window::EventHandler) {
    calls.title = title;
    calls.width = width;
    calls.height = height;
    return nullptr;
}

constexpr WindowSystem kRecorder{&recordChild, &recordTopLevel};

TEST(WindowSystem, WindowsComeFromTheInstalledSystemOnly) {
    auto count = [](const WindowEvent&) { ++calls.events; };
    int parent = 0;
    EXPECT_EQ(Window::createChild(&parent, 10, 20, count), nullptr);
    EXPECT_EQ(Window::createTopLevel("T", 10, 20, count), nullptr);
    EXPECT_EQ(calls.width, 0) << "nothing installed: nothing called";

    installWindowSystem(&kRecorder);
    Window::createChild(&parent, 30, 40, count);
    EXPECT_EQ(calls.parent, &parent);
    EXPECT_EQ(calls.width, 30);
    EXPECT_EQ(calls.height, 40);
    EXPECT_EQ(calls.events, 1) << "the handler reaches the system";
    Window::createTopLevel("KORVANTE", 50, 60, count);
    EXPECT_EQ(calls.title, "KORVANTE");
    EXPECT_EQ(calls.width, 50);

    installWindowSystem(nullptr);
    calls = {};
    EXPECT_EQ(Window::createChild(&parent, 10, 20, count), nullptr);
    EXPECT_EQ(calls.width, 0);
}

}  // namespace
}  // namespace platform
