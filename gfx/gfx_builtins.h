#pragma once
// The language's drawing functions, called directly by compiled program code beside the other
// built-ins (runtime/builtins.h). Text (gfx_setfont, gfx_drawstr, gfx_measurestr, gfx_drawnumber)
// lives with the fonts in gfx/text/.
//
// Conventions shared by every function here:
// - They draw into the bitmap gfx_dest names, with the colour, opacity and mode of gfx_r, gfx_g,
//   gfx_b, gfx_a2, gfx_a and gfx_mode (gfx/drawing_call.h).
// - Without a drawing surface (the program's drawContext is null) or without a destination they do
//   nothing and return their usual value.
// - Optional arguments are a span (its size is the language's argument count); braced lists work too:
//   gfx_rect(p, {x, y, w, h}). Output arguments are references to the caller's variables.
// - While gfx_hq was above 0.5 at the start of the frame, the ordinary shape functions draw through
//   the anti-aliased rasteriser when their own anti-alias argument allows it; the gfx_hq_ functions
//   always do. Every other drawing call first composites pending anti-aliased shapes, so drawing
//   order is kept.
// - UI thread only.
#include <initializer_list>
#include <span>

#include "runtime/program.h"

namespace jsfx::builtin {

namespace detail {
inline std::span<const double> args(std::initializer_list<double> a) noexcept { return {a.begin(), a.size()}; }
}  // namespace detail

// --- State and shapes ---------------------------------------------------------------------------

// gfx_set(r [g=r, b=r, a=1, mode=0, dest, a2=1]); gfx_dest only with a sixth argument.
double gfx_set(Program& p, std::span<const double> args);
inline double gfx_set(Program& p, std::initializer_list<double> a) { return gfx_set(p, detail::args(a)); }
// gfx_rect(x, y, w, h [filled]): filled unless a fifth argument of 0.5 or less asks for an outline.
double gfx_rect(Program& p, std::span<const double> args);
inline double gfx_rect(Program& p, std::initializer_list<double> a) { return gfx_rect(p, detail::args(a)); }
// gfx_line(x1, y1, x2, y2 [aa]).
double gfx_line(Program& p, std::span<const double> args);
inline double gfx_line(Program& p, std::initializer_list<double> a) { return gfx_line(p, detail::args(a)); }
// gfx_lineto(x, y [aa]): a line from (gfx_x, gfx_y), which then moves to (x, y). Returns x.
double gfx_lineto(Program& p, std::span<const double> args);
inline double gfx_lineto(Program& p, std::initializer_list<double> a) { return gfx_lineto(p, detail::args(a)); }
// gfx_circle(x, y, r [fill, aa]).
double gfx_circle(Program& p, std::span<const double> args);
inline double gfx_circle(Program& p, std::initializer_list<double> a) { return gfx_circle(p, detail::args(a)); }
// gfx_arc(x, y, r, a1, a2 [aa]): angles in radians, 0 up, clockwise.
double gfx_arc(Program& p, std::span<const double> args);
inline double gfx_arc(Program& p, std::initializer_list<double> a) { return gfx_arc(p, detail::args(a)); }
// gfx_roundrect(x, y, w, h, radius [aa]): an outline.
double gfx_roundrect(Program& p, std::span<const double> args);
inline double gfx_roundrect(Program& p, std::initializer_list<double> a) {
    return gfx_roundrect(p, detail::args(a));
}
// gfx_triangle(x1, y1, x2, y2, x3, y3 [x4, y4, ...]): a filled convex polygon of up to 512 points.
double gfx_triangle(Program& p, std::span<const double> args);
inline double gfx_triangle(Program& p, std::initializer_list<double> a) {
    return gfx_triangle(p, detail::args(a));
}
// gfx_gradrect(x, y, w, h, r, g, b, a [drdx, dgdx, dbdx, dadx, drdy, dgdy, dbdy, dady]).
double gfx_gradrect(Program& p, std::span<const double> args);
inline double gfx_gradrect(Program& p, std::initializer_list<double> a) {
    return gfx_gradrect(p, detail::args(a));
}

// --- Blits and pixels ---------------------------------------------------------------------------

// gfx_blit(src, scale, rotation [srcx, srcy, srcw, srch, destx, desty, destw, desth, rotxoffs,
// rotyoffs]). Returns src; 0 with fewer than three arguments or without a drawing surface.
double gfx_blit(Program& p, std::span<const double> args);
inline double gfx_blit(Program& p, std::initializer_list<double> a) { return gfx_blit(p, detail::args(a)); }
// One pixel at (gfx_x, gfx_y), alpha byte 255. Returns r.
double gfx_setpixel(Program& p, double r, double g, double b);
// The pixel at (gfx_x, gfx_y) into r, g, b (0..1). Returns r.
double gfx_getpixel(Program& p, double& r, double& g, double& b);

// --- Images -------------------------------------------------------------------------------------

// Creates or resizes image slot 0..1023 (sizes limited to 8192). Returns 1 when the size changed.
double gfx_setimgdim(Program& p, double image, double w, double h);
// The slot's size into w, h (0 × 0 when empty or invalid). Returns image.
double gfx_getimgdim(Program& p, double image, double& w, double& h);
// Decodes the embedded image `file` (an id or a program string naming the file) into the slot.
// Returns image, or -1.
double gfx_loadimg(Program& p, double image, double file);

// --- Input and host requests --------------------------------------------------------------------

// c < 1: the oldest queued key (removed), or 0. c = 65536: the window-state flags. Otherwise 1 when
// the key c is held.
double gfx_getchar(Program& p, double c);
// gfx_getdropfile(i [str]): i < 0 empties the list; else copies path i into str. Returns 1 when
// path i exists.
double gfx_getdropfile(Program& p, std::span<const double> args);
inline double gfx_getdropfile(Program& p, std::initializer_list<double> a) {
    return gfx_getdropfile(p, detail::args(a));
}
// Stores the cursor id for the view.
double gfx_setcursor(Program& p, double id);
// A pop-up menu at (gfx_x, gfx_y); returns the chosen item (1-based) or 0.
double gfx_showmenu(Program& p, double text);

// --- Always anti-aliased shapes -----------------------------------------------------------------

// gfx_hq_line(x1, y1, x2, y2, width [cap]): cap 1 round (default), 2 square, else flat.
double gfx_hq_line(Program& p, std::span<const double> args);
inline double gfx_hq_line(Program& p, std::initializer_list<double> a) { return gfx_hq_line(p, detail::args(a)); }
// gfx_hq_arc(x, y, r, a1, a2, width [roundcaps]).
double gfx_hq_arc(Program& p, std::span<const double> args);
inline double gfx_hq_arc(Program& p, std::initializer_list<double> a) { return gfx_hq_arc(p, detail::args(a)); }
// A filled rounded rectangle with its corner at (x, y).
double gfx_hq_rrect(Program& p, double x, double y, double w, double h, double radius);
double gfx_hq_disc(Program& p, double x, double y, double r);
// gfx_hq_area(xs, ys, n, base [pad]): the area under n points read from program memory at xs and ys.
double gfx_hq_area(Program& p, std::span<const double> args);
inline double gfx_hq_area(Program& p, std::initializer_list<double> a) { return gfx_hq_area(p, detail::args(a)); }

}  // namespace jsfx::builtin
