// The 5 × 7 dot-matrix font of the status display, kept in program memory: seven rows per character
// code from 32 to 95, top row first, bit 16 the leftmost column. Characters without a glyph are blank.
#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"
#include "effect/program/buffer_table.h"

namespace korvante {

namespace {

constexpr int kFirstCode = 32, kCodes = 64, kRows = 7;
constexpr int kTableBase = buffers::find("dmf").base;
static_assert(kCodes * kRows <= buffers::find("dmf").length);

struct Glyph {
    char c;
    unsigned char rows[kRows];
};

constexpr Glyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {28, 18, 17, 17, 17, 18, 28}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
    {'N', {17, 25, 21, 19, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},  {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},
    {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},   {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'#', {10, 10, 31, 10, 31, 10, 10}}, {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},
    {'+', {0, 4, 4, 31, 4, 4, 0}},       {'-', {0, 0, 0, 31, 0, 0, 0}},       {'%', {24, 25, 2, 4, 8, 19, 3}},
    // The back's display spells "WET" while DRY/WET turns.
    {'W', {17, 17, 17, 21, 21, 21, 10}},
};

}  // namespace

const double* Panel::glyph_rows() const noexcept { return p_.memory.data() + kTableBase; }

// Built on the first frame; not part of the saved state.
void Panel::build_glyph_table() {
    if (dm_ok.value != 0) return;
    const Slots table(p_.memory, kTableBase, kCodes * kRows);
    table.clear(kCodes * kRows);
    for (const Glyph& g : kGlyphs)
        for (int row = 0; row < kRows; ++row) table[(g.c - kFirstCode) * kRows + row] = g.rows[row];
    dm_ok = 1;
}

}  // namespace korvante
