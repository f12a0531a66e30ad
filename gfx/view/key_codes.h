#pragma once
// Keys as the program's key queue sees them: control characters for the editing keys, codes made of
// packed letters for the navigation keys ('left' = 0x6C656674), and the character for anything else.
#include <cstdint>

namespace jsfx::view {

enum class Key {
    character,  // a key that types `character`
    backspace,
    tab,
    enter,
    escape,
    space,
    end,
    home,
    left,
    up,
    right,
    down,
    pageUp,
    pageDown,
    insert,
    del,
    other,  // a key the program is not told about (function keys, modifiers alone)
};

// The letters' character values packed most significant first: 'up' = 0x7570.
constexpr std::uint32_t packedLetters(const char* letters) noexcept {
    std::uint32_t code = 0;
    for (; *letters; ++letters) code = code << 8 | static_cast<unsigned char>(*letters);
    return code;
}

// The queue code of a key; 0 for keys the program is not told about.
constexpr std::uint32_t keyCode(Key key, char32_t character) noexcept {
    switch (key) {
    case Key::backspace: return 8;
    case Key::tab: return 9;
    case Key::enter: return 13;
    case Key::escape: return 27;
    case Key::space: return 32;
    case Key::end: return packedLetters("end");
    case Key::home: return packedLetters("home");
    case Key::left: return packedLetters("left");
    case Key::up: return packedLetters("up");
    case Key::right: return packedLetters("rght");
    case Key::down: return packedLetters("down");
    case Key::pageUp: return packedLetters("pgup");
    case Key::pageDown: return packedLetters("pgdn");
    case Key::insert: return packedLetters("ins");
    case Key::del: return packedLetters("del");
    case Key::character:
        return character >= 32 && character <= 0x10FFFF ? static_cast<std::uint32_t>(character) : 0;
    case Key::other: return 0;
    }
    return 0;
}

}  // namespace jsfx::view
