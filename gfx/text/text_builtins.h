#pragma once
// The text functions of compiled programs: font slots, drawing, measuring and numbers. Conventions
// as in runtime/builtins.h; without a drawing surface each returns its documented default and changes
// nothing.
#include <initializer_list>
#include <span>
#include <string>

#include "runtime/program.h"

namespace jsfx::builtin {

// gfx_setfont(idx [face, size=10, flags]): defines slot floor(idx) (1..128) when a face is given, then
// selects it and sets gfx_texth. idx 0 or any other number selects the built-in font. Returns 1, or 0
// when the slot's font could not be made (the current font then stays).
double gfx_setfont(Program& p, std::span<const double> args);
inline double gfx_setfont(Program& p, std::initializer_list<double> args) {
    return gfx_setfont(p, std::span<const double>(args.begin(), args.size()));
}

// gfx_drawstr(str [flags, right, bottom]): draws at (gfx_x, gfx_y); the flags and the rectangle's right
// and bottom edges count only when all four arguments are given. Leaves gfx_x after the last line and
// gfx_y at its top. Returns str.
double gfx_drawstr(Program& p, std::span<const double> args);
inline double gfx_drawstr(Program& p, std::initializer_list<double> args) {
    return gfx_drawstr(p, std::span<const double>(args.begin(), args.size()));
}

// Width and height of the text in the current font; unchanged for empty text or no destination.
double gfx_measurestr(Program& p, double str, double& w, double& h);

// Draws n with round(ndigits) decimals (0..16) at (gfx_x, gfx_y), unclipped; moves gfx_x past it.
double gfx_drawnumber(Program& p, double n, double ndigits);

// The text gfx_drawnumber draws.
std::string formatNumber(double n, double ndigits);

}  // namespace jsfx::builtin
