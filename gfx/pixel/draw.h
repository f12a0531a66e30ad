#pragma once
// The pixel engine's drawing operations. Integer coordinates are destination pixels; every function
// clips to the surface and accepts any coordinates and sizes (negative, huge, zero) without writing
// outside it. Float arguments that are NaN or infinite draw nothing.
#include "gfx/pixel/paint.h"

namespace jsfx::pixel {

// Every pixel becomes `colour` (no blending).
void clear(Surface dst, Pixel colour) noexcept;

void fillRect(Surface dst, int x, int y, int w, int h, const Paint& paint) noexcept;
// One-pixel outline of columns x..x+w and rows y..y+h (both inclusive), each pixel drawn once.
void drawRect(Surface dst, int x, int y, int w, int h, const Paint& paint) noexcept;

// Cuts the line to 0..width-1 × 0..height-1; false when nothing of it is left.
bool clipLine(int& x1, int& y1, int& x2, int& y2, int width, int height) noexcept;
// A one-pixel line including both end points; aa draws it with coverage-weighted edges.
void line(Surface dst, float x1, float y1, float x2, float y2, const Paint& paint, bool aa) noexcept;

void circle(Surface dst, float cx, float cy, float r, const Paint& paint, bool aa) noexcept;
void fillCircle(Surface dst, float cx, float cy, float r, const Paint& paint, bool aa) noexcept;
// Angles in radians, 0 pointing up, increasing clockwise.
void arc(Surface dst, float cx, float cy, float r, float a1, float a2, const Paint& paint, bool aa) noexcept;
// Outline of the rectangle x..x+w, y..y+h with quarter-circle corners of the given radius.
void roundRect(Surface dst, float x, float y, float w, float h, int radius, const Paint& paint,
               bool aa) noexcept;

void fillTriangle(Surface dst, int x1, int y1, int x2, int y2, int x3, int y3, const Paint& paint) noexcept;
void fillConvexPolygon(Surface dst, const int* xs, const int* ys, int count, const Paint& paint) noexcept;

// Colour components 0..1 at (x, y) and their steps per pixel to the right and per row down; the
// result is clamped per pixel. `mode` as in Paint (opacity comes from the alpha component).
struct Gradient {
    float r, g, b, a;
    float drdx, dgdx, dbdx, dadx;
    float drdy, dgdy, dbdy, dady;
};
void gradRect(Surface dst, int x, int y, int w, int h, const Gradient& gradient, int mode) noexcept;

void putPixel(Surface dst, int x, int y, Pixel colour, float opacity, int mode) noexcept;
// The pixel at (x, y), or 0 outside the surface.
Pixel getPixel(Surface dst, int x, int y) noexcept;

// Copies the source rectangle (sx, sy, sw, sh) (fractional, in source pixels) onto the destination
// rectangle (dx, dy, dw, dh), scaling as needed. Negative dw or dh mirror.
void scaledBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
                float sh, float opacity, int mode) noexcept;
// As scaledBlit, turned by `angle` radians (clockwise) about the destination rectangle's centre moved
// by (rotxoff, rotyoff); clipToSource leaves destination pixels whose source point falls outside the
// source rectangle untouched.
void rotatedBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
                 float sh, float angle, bool clipToSource, float opacity, int mode, float rotxoff,
                 float rotyoff) noexcept;

// The built-in 8 × 8 font: printable ASCII 32..126 (anything else draws nothing), cell top-left at (x, y).
inline constexpr int kBuiltinFontSize = 8;
void drawChar(Surface dst, int x, int y, unsigned char c, Pixel colour, float opacity, int mode) noexcept;

}  // namespace jsfx::pixel
