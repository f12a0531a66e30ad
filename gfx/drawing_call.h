#pragma once
// What every gfx function of a compiled program does before it draws: find the drawing surface,
// resolve gfx_dest to a bitmap, turn the colour variables into a paint, and mark the destination as
// drawn (which clears the framebuffer lazily on the first drawing of a frame). Shared by the shape,
// blit, image and text functions.
//
// Arguments reach the gfx functions as any double at all; the conversions here saturate instead of
// overflowing, so that NaN, infinities and huge values are ordinary (if useless) input.
#include <cstdint>
#include <span>

#include "gfx/gfx.h"
#include "gfx/pixel/paint.h"

namespace jsfx {
class Program;
}

namespace jsfx::drawing {

// The program's drawing surface, or null when none is attached.
Gfx* surfaceOf(Program& program) noexcept;

// The bitmap gfx_dest names: the framebuffer for (-2, 0), image slot 0..1023 when it holds a bitmap,
// else null.
pixel::Bitmap* destination(Program& program, Gfx& gfx) noexcept;
// The same rule for a blit source number.
pixel::Bitmap* bitmapNamed(Gfx& gfx, double number) noexcept;

// Colour from gfx_r, gfx_g, gfx_b and gfx_a2, opacity gfx_a, blend mode from gfx_mode.
pixel::Paint paintOf(const Program& program) noexcept;
// A colour component 0..1 as a byte: times 255, truncated toward zero, clamped to 0..255.
unsigned colourByte(double component) noexcept;
// Blend mode of gfx_mode: bits 4..7 when they name 1..5, else bit 0 (add or copy).
int blendMode(double mode) noexcept;

// Which pixels of its destination a drawing call changes:
//  - Part: some, anywhere;
//  - All: every one, without reading what was there (a solid copy over the whole bitmap); the call
//    tells the framebuffer's backdrop itself (Backdrop::fill);
//  - Reported: some, which the call tells the framebuffer's backdrop itself (Gfx::settle before
//    drawing, Gfx::reportDrawn after).
enum class Cover { Part, All, Reported };
// Every drawing call marks its destination changed (caches of its pixels compare the revision) and,
// before the first drawing into the framebuffer in a frame, clears it to gfx_clear (unless -1 or less).
// A first drawing that covers All makes the clear pointless, and it is skipped. Drawing into the
// framebuffer also tells its backdrop where (Backdrop::touch): anywhere for Part, within `area` for the
// second form.
void markDrawn(Program& program, Gfx& gfx, pixel::Bitmap& destination, Cover cover = Cover::Part) noexcept;
void markDrawn(Program& program, Gfx& gfx, pixel::Bitmap& destination, const pixel::Box& area) noexcept;
// Clears the bitmap to the gfx_clear colour (red + 256 × green + 65536 × blue, alpha byte 0) unless
// gfx_clear is -1 or less; true when it cleared.
bool clearToBackground(const Program& program, pixel::Bitmap& bitmap) noexcept;

// One trace line per drawing call when JSFX_GFX_TRACE is set: name(args) and the drawing state.
bool traceOn() noexcept;
void trace(const Program& program, const char* name, std::span<const double> args);

// Saturating conversions: truncation toward zero, or floor, into an int32 (NaN gives 0); a double into
// a float within the float range (NaN stays NaN).
std::int32_t truncated(double x) noexcept;
std::int32_t floored(double x) noexcept;
float narrowed(double x) noexcept;

}  // namespace jsfx::drawing
