// The Windows editor window fed the messages the system sends: a child of a host window reports
// presses with the pointer captured while held, moves, the wheel at the pointer, keys and typed
// characters, sizes; shows the pixels it is given; and leaves no window behind.
#if defined(_WIN32)
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace platform {
namespace {

using Type = WindowEvent::Type;

class Win32Window : public testing::Test {
protected:
    void SetUp() override {
        host_ = nativeWindowSystem().createTopLevel("host", 200, 150, [](const WindowEvent&) {});
        if (!host_) GTEST_SKIP() << "no display for windows";
        child_ = nativeWindowSystem().createChild(host_->nativeHandle(), 160, 120,
                                                  [this](const WindowEvent& e) { events_.push_back(e); });
        ASSERT_NE(child_, nullptr);
        hwnd_ = static_cast<HWND>(child_->nativeHandle());
        pump();
        events_.clear();
    }
    static void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(hwnd_, message, wParam, lParam);
    }
    std::vector<WindowEvent> take() { return std::exchange(events_, {}); }

    std::unique_ptr<Window> host_, child_;
    HWND hwnd_ = nullptr;
    std::vector<WindowEvent> events_;
};

TEST_F(Win32Window, IsAChildOfTheHostWindow) {
    EXPECT_EQ(GetParent(hwnd_), static_cast<HWND>(host_->nativeHandle()));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD);
    RECT r;
    GetClientRect(hwnd_, &r);
    EXPECT_EQ(r.right, 160);
    EXPECT_EQ(r.bottom, 120);
    EXPECT_EQ(child_->eventFd(), -1) << "events come through the thread's message loop";
}

TEST_F(Win32Window, ButtonsHoldThePointerUntilTheLastRelease) {
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    EXPECT_EQ(GetCapture(), hwnd_);
    send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(11, 21));
    send(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(-5, 300));  // outside, still reported
    send(WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(12, 22));
    EXPECT_EQ(GetCapture(), hwnd_) << "the right button is still held";
    send(WM_RBUTTONUP, 0, MAKELPARAM(13, 23));
    EXPECT_EQ(GetCapture(), nullptr);
    const auto e = take();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].type, Type::buttonPress);
    EXPECT_EQ(e[0].button, 1);
    EXPECT_EQ(e[0].x, 10);
    EXPECT_EQ(e[0].y, 20);
    EXPECT_EQ(e[1].button, 3) << "right is 3, as X numbers it";
    EXPECT_EQ(e[2].type, Type::motion);
    EXPECT_EQ(e[2].x, -5) << "signed coordinates outside the window";
    EXPECT_EQ(e[2].y, 300);
    EXPECT_EQ(e[3].type, Type::buttonRelease);
    EXPECT_EQ(e[3].button, 1);
    EXPECT_EQ(e[4].button, 3);
}

TEST_F(Win32Window, LosingTheCaptureReleasesTheHeldButtons) {
    send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    take();
    SetCapture(static_cast<HWND>(host_->nativeHandle()));  // another window takes the pointer
    const auto e = take();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, Type::buttonRelease);
    EXPECT_EQ(e[0].button, 1);
    EXPECT_EQ(e[0].x, 30);
    ReleaseCapture();
}

TEST_F(Win32Window, TheWheelAtThePointerInNotches) {
    POINT p{25, 35};
    ClientToScreen(hwnd_, &p);
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), MAKELPARAM(p.x, p.y));
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), MAKELPARAM(p.x, p.y));
    const auto e = take();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].type, Type::scroll);
    EXPECT_EQ(e[0].dy, -2.0) << "towards the user";
    EXPECT_EQ(e[0].x, 25) << "screen position turned into the window's";
    EXPECT_EQ(e[0].y, 35);
    EXPECT_EQ(e[1].dy, 0.5);
}

TEST_F(Win32Window, KeysAndTheCharactersTheyType) {
    send(WM_KEYDOWN, VK_LEFT);
    send(WM_KEYUP, VK_LEFT);
    send(WM_KEYDOWN, 'A');
    send(WM_CHAR, 'A');
    send(WM_KEYUP, 'A');
    send(WM_KEYDOWN, VK_PACKET);
    send(WM_CHAR, 0xd83d);
    send(WM_CHAR, 0xde00);
    send(WM_KEYUP, VK_PACKET);
    send(WM_KEYDOWN, VK_RETURN);
    send(WM_CHAR, '\r');
    const auto e = take();
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].type, Type::keyPress);
    EXPECT_EQ(e[0].key, WindowKey::left);
    EXPECT_EQ(e[1].type, Type::keyRelease);
    EXPECT_EQ(e[1].key, WindowKey::left);
    EXPECT_EQ(e[2].key, WindowKey::character);
    EXPECT_EQ(static_cast<std::uint32_t>(e[2].character), static_cast<std::uint32_t>(U'a'));
    EXPECT_EQ(e[3].type, Type::keyRelease);
    EXPECT_EQ(static_cast<std::uint32_t>(e[3].character), static_cast<std::uint32_t>(U'a'));
    EXPECT_EQ(static_cast<std::uint32_t>(e[4].character), static_cast<std::uint32_t>(U'\U0001F600'));
    EXPECT_EQ(e[5].type, Type::keyRelease);
    EXPECT_EQ(static_cast<std::uint32_t>(e[5].character), static_cast<std::uint32_t>(U'\U0001F600'));
    EXPECT_EQ(e[6].key, WindowKey::enter) << "Return once, not again as its character";
    EXPECT_EQ(send(WM_GETDLGCODE) & DLGC_WANTALLKEYS, static_cast<LRESULT>(DLGC_WANTALLKEYS))
        << "a host's dialog must not take the arrows and Tab";
}

TEST_F(Win32Window, ResizingReportsTheNewSizeOnce) {
    child_->resize(300, 200);
    EXPECT_EQ(child_->width(), 300);
    RECT r;
    GetClientRect(hwnd_, &r);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 200);
    EXPECT_TRUE(take().empty()) << "the owner asked for the size and knows it";
    SetWindowPos(hwnd_, nullptr, 0, 0, 100, 90, SWP_NOMOVE | SWP_NOZORDER);  // the host resizes us
    const auto e = take();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, Type::configure);
    EXPECT_EQ(e[0].width, 100);
    EXPECT_EQ(e[0].height, 90);
}

TEST_F(Win32Window, ShowsThePixelsItIsGiven) {
    ShowWindow(static_cast<HWND>(host_->nativeHandle()), SW_SHOWNORMAL);
    std::vector<std::uint32_t> pixels(160 * 120, 0xff102030u);
    pixels[5 * 160 + 7] = 0xffe02040u;
    child_->present(pixels.data(), 160, 120, 160);
    // Painting again (an expose) shows the same pixels from the kept surface.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(hwnd_);
    const COLORREF background = GetPixel(dc, 100, 100), marked = GetPixel(dc, 7, 5);
    ReleaseDC(hwnd_, dc);
    if (background == CLR_INVALID) GTEST_SKIP() << "the window is not on screen";
    EXPECT_EQ(background, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(marked, RGB(0xe0, 0x20, 0x40));
}

TEST_F(Win32Window, ClosingLeavesNoWindowBehind) {
    for (int i = 0; i < 3; ++i) {
        child_.reset();
        EXPECT_FALSE(IsWindow(hwnd_));
        child_ = nativeWindowSystem().createChild(host_->nativeHandle(), 50, 50, [](const WindowEvent&) {});
        ASSERT_NE(child_, nullptr);
        hwnd_ = static_cast<HWND>(child_->nativeHandle());
    }
    // A parent destroyed first takes our window with it; letting the editor go afterwards is safe.
    host_.reset();
    EXPECT_FALSE(IsWindow(hwnd_));
    child_.reset();
}

}  // namespace
}  // namespace platform
#endif
