#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/text/utf8.h"

namespace jsfx::text {
namespace {

std::vector<char32_t> decodeAll(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < s.size();) out.push_back(decodeUtf8(s, pos));
    return out;
}

constexpr char32_t R = kReplacementCharacter;

TEST(TextUtf8, DecodesWellFormedAndReplacesEachIllFormedPieceOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    const std::vector<Case> cases = {
        {"ascii", "Ab1", {'A', 'b', '1'}},
        {"cyrillic", "\xD0\x96\xD1\x91", {0x416, 0x451}},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", {0x20AC, 0x1F600}},
        {"nul bytes pass as code point 0", std::string("a\0b", 3), {'a', 0, 'b'}},
        {"stray continuation bytes", "\x80\xBF" "a", {R, R, 'a'}},
        {"truncated sequence then ascii", "\xE2\x82" "a", {R, 'a'}},
        {"truncated at the end", "a\xF0\x9F\x98", {'a', R}},
        {"overlong two-byte", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead bytes", "\xFE\xFF", {R, R}},
        {"lead byte eats no ascii", "\xC3" "A", {R, 'A'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace jsfx::text
