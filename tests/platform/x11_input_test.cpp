// What the X11 window makes of its input before the editor sees it: the modifier keys held after a
// key event, and the local file paths a drag and drop's URI list names.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "platform/posix/modifier_keys.h"
#include "platform/posix/uri_list.h"
#include "platform/window.h"

namespace platform {
namespace {

TEST(ModifiersAfterKey, AModifierKeyCountsFromItsOwnEvent) {
    struct Case {
        unsigned before;
        unsigned long keysym;
        bool pressed;
        unsigned after;
    };
    const Case cases[] = {
        {0, XK_Shift_L, true, kModShift},
        {kModShift, XK_Shift_L, false, 0},
        {0, XK_Shift_R, true, kModShift},
        {0, XK_Control_L, true, kModControl},
        {kModControl, XK_Control_R, false, 0},
        {kModControl, XK_Shift_L, true, kModControl | kModShift},
        {kModControl | kModShift, XK_Control_L, false, kModShift},
        {0, XK_Alt_L, true, kModAlt},
        {0, XK_Meta_L, true, kModAlt},
        {kModAlt, XK_Alt_R, false, 0},
        {0, XK_Super_L, true, kModSuper},
        {kModSuper, XK_Super_R, false, 0},
        // Other keys leave the state the event carries.
        {kModShift, XK_a, true, kModShift},
        {kModShift | kModControl, XK_a, false, kModShift | kModControl},
        {0, XK_Caps_Lock, true, 0},
        {0, XK_Return, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modifiersAfterKey(c.before, c.keysym, c.pressed), c.after)
            << "keysym 0x" << std::hex << c.keysym << (c.pressed ? " pressed" : " released") << " after 0x"
            << c.before;
}

TEST(UriList, LocalFilesArePercentDecodedInOrder) {
    struct Case {
        const char* list;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"file:///tmp/a.wav\r\n", {"/tmp/a.wav"}},
        {"file:///tmp/a.wav\r\nfile:///tmp/b.wav\r\n", {"/tmp/a.wav", "/tmp/b.wav"}},
        // Without the final line end, with bare line ends.
        {"file:///tmp/a.wav", {"/tmp/a.wav"}},
        {"file:///tmp/a\nfile:///tmp/b\n", {"/tmp/a", "/tmp/b"}},
        // Spaces, non-ASCII characters (UTF-8 escaped or sent as they are), escapes in either case.
        {"file:///home/u/My%20Song%20Take%202.wav\r\n", {"/home/u/My Song Take 2.wav"}},
        {"file:///tmp/%D0%B3%D0%B8%D1%82%D0%B0%D1%80%D0%B0.flac\r\n", {"/tmp/гитара.flac"}},
        {"file:///tmp/гитара%2a.flac\r\n", {"/tmp/гитара*.flac"}},
        {"file:///tmp/100%25%23.wav\r\n", {"/tmp/100%#.wav"}},
        // This machine named three ways; the scheme in any case; the one-slash form.
        {"file://localhost/tmp/a\r\n", {"/tmp/a"}},
        {"file://studio/tmp/a\r\n", {"/tmp/a"}},
        {"FILE:///tmp/a\r\n", {"/tmp/a"}},
        {"file:/tmp/a\r\n", {"/tmp/a"}},
        // Comments and blank lines are skipped.
        {"# from a file manager\r\n\r\nfile:///tmp/a\r\n", {"/tmp/a"}},
        // Nothing local: other schemes, other machines, plain text, relative or broken URIs.
        {"https://example.com/a.wav\r\n", {}},
        {"file://elsewhere/tmp/a\r\n", {}},
        {"hello, world", {}},
        {"", {}},
        {"file:tmp/a\r\n", {}},
        {"file://\r\n", {}},
        {"file:///tmp/a%2\r\n", {}},
        {"file:///tmp/a%zz\r\n", {}},
        {"file:///tmp/a%00b\r\n", {}},
        {"file:///tmp/a%2Fb\r\n", {}},
        {"file:///tmp/a#fragment\r\n", {}},
        // A bad line does not spoil the good ones.
        {"https://example.com/\r\nfile:///tmp/a\r\nfile:///tmp/%zz\r\nfile:///tmp/b\r\n", {"/tmp/a", "/tmp/b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(localPathsFromUriList(c.list, "studio"), c.paths) << c.list;
}

TEST(UriList, NulsBetweenOrAfterTheLinesAreSkipped) {
    using namespace std::string_literals;
    const std::string list = "file:///tmp/a\r\n\0\r\nfile:///tmp/b\r\n\0"s;
    EXPECT_EQ(localPathsFromUriList(list, ""), (std::vector<std::string>{"/tmp/a", "/tmp/b"}));
    EXPECT_TRUE(localPathsFromUriList("file://studio/tmp/a", "").empty()) << "no host name: only localhost";
}

}  // namespace
}  // namespace platform
