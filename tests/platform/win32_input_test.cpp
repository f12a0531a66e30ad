// The Windows window layer's input: virtual keys, typed characters, buttons, wheel, cursors and the
// display scale as tables, and a real window fed messages the way the system sends them.
#if defined(_WIN32)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/window_input.h"
#include "platform/window.h"

namespace platform::win32 {
namespace {

TEST(Win32Input, VirtualKeysOfTheEditingAndNavigationKeys) {
    const struct {
        WPARAM vk;
        WindowKey key;
    } cases[] = {
        {VK_BACK, WindowKey::backspace}, {VK_TAB, WindowKey::tab},       {VK_RETURN, WindowKey::enter},
        {VK_ESCAPE, WindowKey::escape},  {VK_SPACE, WindowKey::space},   {VK_END, WindowKey::end},
        {VK_HOME, WindowKey::home},      {VK_LEFT, WindowKey::left},     {VK_UP, WindowKey::up},
        {VK_RIGHT, WindowKey::right},    {VK_DOWN, WindowKey::down},     {VK_PRIOR, WindowKey::pageUp},
        {VK_NEXT, WindowKey::pageDown},  {VK_INSERT, WindowKey::insert}, {VK_DELETE, WindowKey::del},
        // Typing keys come as characters, and keys the program is not told about as nothing.
        {'A', WindowKey::other},         {'1', WindowKey::other},        {VK_F1, WindowKey::other},
        {VK_SHIFT, WindowKey::other},    {VK_NUMPAD5, WindowKey::other},
    };
    for (const auto& c : cases) EXPECT_EQ(keyOfVirtualKey(c.vk), c.key) << "virtual key " << c.vk;
}

// One key: its WM_KEYDOWN, then the WM_CHAR units the message loop made of it.
struct Typed {
    WPARAM vk;
    std::u16string units;
    char32_t expected;
};

TEST(Win32Input, CharactersTypedByOneKey) {
    const Typed cases[] = {
        {'A', u"a", U'a'},
        {'A', u"A", U'a'},             // Shift or Caps Lock: the unshifted letter, the program decides
        {'A', u"\x01", U'a'},          // Control+A: the letter, not its control character
        {'1', u"!", U'!'},             // a shifted symbol stays what it is
        {'F', u"\u0430", U'\u0430'},   // a Russian layout's letter
        {'F', u"\u0410", U'\u0410'},   // ... and its capital
        {'E', u"\u00e9", U'\u00e9'},   // after a dead accent key, the composed letter
        {VK_PACKET, u"\xd83d\xde00", U'\U0001F600'},  // a surrogate pair: one character
        {VK_PACKET, u"\xde00", 0},     // half a pair types nothing
        {VK_RETURN, u"\r", 0},         // the editing keys are reported as keys, not characters
        {VK_TAB, u"\t", 0},
        {VK_BACK, u"\b", 0},
        {VK_ESCAPE, u"\x1b", 0},
        {VK_SPACE, u" ", 0},
        {VK_BACK, u"\x7f", 0},         // Control+Backspace
    };
    for (const Typed& c : cases) {
        TypedCharacters typed;
        typed.keyDown(c.vk);
        char32_t got = 0;
        for (char16_t u : c.units) {
            if (const char32_t ch = typed.character(static_cast<wchar_t>(u))) got = ch;
        }
        EXPECT_EQ(static_cast<std::uint32_t>(got), static_cast<std::uint32_t>(c.expected)) << "virtual key " << c.vk;
        // Its release reports the character its press typed, once.
        EXPECT_EQ(static_cast<std::uint32_t>(typed.releasedBy(c.vk)), static_cast<std::uint32_t>(c.expected));
        EXPECT_EQ(static_cast<std::uint32_t>(typed.releasedBy(c.vk)), 0u);
    }
}

TEST(Win32Input, ADeadKeyTypesNothingUntilTheNextKey) {
    TypedCharacters typed;
    typed.keyDown(VK_OEM_7);  // its WM_DEADCHAR is not a WM_CHAR
    EXPECT_EQ(static_cast<std::uint32_t>(typed.releasedBy(VK_OEM_7)), 0u) << "the dead key's release reports nothing";
    typed.keyDown('E');
    EXPECT_EQ(static_cast<std::uint32_t>(typed.character(L'\u00ea')), 0xeau);
    EXPECT_EQ(static_cast<std::uint32_t>(typed.releasedBy('E')), 0xeau);
}

TEST(Win32Input, MouseButtonsOfMessages) {
    const struct {
        UINT message;
        WPARAM wParam;
        int button;
        bool down;
    } cases[] = {
        {WM_LBUTTONDOWN, 0, 1, true},   {WM_LBUTTONUP, 0, 1, false},  {WM_LBUTTONDBLCLK, 0, 1, true},
        {WM_MBUTTONDOWN, 0, 2, true},   {WM_MBUTTONUP, 0, 2, false},  {WM_RBUTTONDOWN, 0, 3, true},
        {WM_RBUTTONUP, 0, 3, false},    {WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), 8, true},
        {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 9, false}, {WM_MOUSEMOVE, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buttonOfMessage(c.message, c.wParam), c.button) << "message " << c.message;
        EXPECT_EQ(isButtonDown(c.message), c.down) << "message " << c.message;
    }
}

TEST(Win32Input, WheelDeltasAsNotches) {
    const struct {
        short delta;
        double notches;
    } cases[] = {{WHEEL_DELTA, 1}, {-WHEEL_DELTA, -1}, {2 * WHEEL_DELTA, 2}, {30, 0.25}, {-40, -1.0 / 3}, {0, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(wheelNotches(c.delta), c.notches) << "delta " << c.delta;
}

TEST(Win32Input, CursorsAreTheStandardIdsTheProgramAsksFor) {
    // gfx_setcursor's ids are the system's own cursor ids.
    const struct {
        WindowCursor cursor;
        int id;
    } cases[] = {{WindowCursor::arrow, 32512}, {WindowCursor::sizeHorizontal, 32644},
                 {WindowCursor::sizeVertical, 32645}, {WindowCursor::sizeAll, 32646}, {WindowCursor::hand, 32649}};
    for (const auto& c : cases) {
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(cursorIdOf(c.cursor)), static_cast<ULONG_PTR>(c.id));
        EXPECT_NE(LoadCursorW(nullptr, cursorIdOf(c.cursor)), nullptr) << "the system has cursor " << c.id;
    }
}

TEST(Win32Input, DisplayScaleOfDotsPerInch) {
    const struct {
        unsigned dpi;
        double scale;
    } cases[] = {{96, 1}, {120, 1.25}, {144, 1.5}, {192, 2}, {288, 3}, {0, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(scaleOfDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(Win32Input, ModifierKeys) {
    const struct {
        std::vector<int> held;
        unsigned modifiers;
    } cases[] = {
        {{}, 0},
        {{VK_SHIFT}, kModShift},
        {{VK_CONTROL}, kModControl},
        {{VK_MENU}, kModAlt},
        {{VK_LWIN}, kModSuper},
        {{VK_RWIN, VK_SHIFT}, kModSuper | kModShift},
        {{VK_CONTROL, VK_MENU}, kModControl | kModAlt},  // AltGr
    };
    for (const auto& c : cases) {
        const unsigned m = modifiersOf([&](int key) {
            for (int h : c.held)
                if (h == key) return true;
            return false;
        });
        EXPECT_EQ(m, c.modifiers);
    }
}

}  // namespace
}  // namespace platform::win32
#endif
