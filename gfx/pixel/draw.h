#pragma once
// The pixel engine's drawing operations. Integer coordinates are destination pixels; every function
// clips to the surface and accepts any coordinates and sizes (negative, huge, zero) without writing
// outside it. Float arguments that are NaN or infinite draw nothing. Shapes name pixels by their
// centres: pixel (i, j) is the point (i, j). Aliased lines and rounded rectangles floor their float
// coordinates; circles and arcs use them as given.
#include <span>

#include "gfx/pixel/paint.h"

namespace jsfx::pixel {

// Every pixel becomes `colour` (no blending).
void clear(Surface dst, Pixel colour) noexcept;

void fillRect(Surface dst, int x, int y, int w, int h, const Paint& paint) noexcept;
// One-pixel outline of columns x..x+w and rows y..y+h (both inclusive), each pixel drawn once; a negative
// w or h draws nothing.
void drawRect(Surface dst, int x, int y, int w, int h, const Paint& paint) noexcept;

// Cuts the line to 0..width-1 × 0..height-1; false when nothing of it is left. The new ends are the first
// and last visible pixels of the line's own path (line() cuts lines itself and keeps the whole path).
bool clipLine(int& x1, int& y1, int& x2, int& y2, int width, int height) noexcept;
// A one-pixel line including both end points; aa draws it with coverage-weighted edges.
void line(Surface dst, float x1, float y1, float x2, float y2, const Paint& paint, bool aa) noexcept;

// Aliased: the disc is the pixels closer than r + 0.5 to the centre, the outline its boundary pixels
// (drawn once each). Anti-aliased: a one-pixel ring at radius r, or the disc fading out at r + 0.5.
// A negative radius draws nothing.
void circle(Surface dst, float cx, float cy, float r, const Paint& paint, bool aa) noexcept;
void fillCircle(Surface dst, float cx, float cy, float r, const Paint& paint, bool aa) noexcept;
// Angles in radians, 0 pointing up, increasing clockwise.
void arc(Surface dst, float cx, float cy, float r, float a1, float a2, const Paint& paint, bool aa) noexcept;
// Outline of the rectangle x..x+w, y..y+h with quarter-circle corners of the given radius (limited to
// half the shorter side).
void roundRect(Surface dst, float x, float y, float w, float h, int radius, const Paint& paint,
               bool aa) noexcept;

// Filled with the top-left rule: pixels on a top or left edge are inside, on a bottom or right edge
// outside, so polygons sharing an edge draw no pixel twice. Polygons with fewer than 3 points draw nothing.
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
// rectangle (dx, dy, dw, dh), scaling as needed. Negative dw or dh mirror (the rectangle then ends at dx
// or dy). Each destination pixel samples the source point under its centre; pixels whose point lies
// outside the source rectangle (cut to the source) are left alone. Bilinear samples stay inside it.
void scaledBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
                float sh, float opacity, int mode) noexcept;
// The destination pixels scaledBlit with these arguments samples for (each is written unless the
// source's alpha or the opacity leave it alone), cut to dst; empty when it draws nothing.
Box scaledBlitBox(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
                  float sh) noexcept;
// The samples scaledBlit would combine into the pixels of scaledBlitBox, stored as they are into `into` (which
// has that box's size): the blit split into sampling and blending, so samples can be kept and
// blended again. Only the filter flag of `mode` matters here. False (nothing written) when the blit
// draws nothing or `into` has another size.
bool scaledSamples(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                   int mode, Surface into) noexcept;

// The samples one row of a kept blit writes: columns from..to-1 of its box (none when from >= to).
struct SampleRun {
    int from = 0, to = 0;
};

// The blending half: combines samples (from scaledSamples or rotatedSamples) into the box of dst,
// which must lie on dst, exactly as the blit with this opacity and mode would: the whole box when
// `runs` is empty, else each row's run.
void blendSamples(Surface dst, const Box& box, Surface samples, std::span<const SampleRun> runs, float opacity,
                  int mode) noexcept;
// True when blendSamples with this opacity and mode writes each sample as it is (a copy of rows).
bool samplesWrittenAsTheyAre(float opacity, int mode) noexcept;
// As scaledBlit, turned by `angle` radians (clockwise) about the destination rectangle's centre moved
// by (rotxoff, rotyoff); clipToSource leaves destination pixels whose source point falls outside the
// source rectangle untouched (otherwise they take its nearest edge). Only pixels of the destination
// rectangle are drawn.
void rotatedBlit(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw,
                 float sh, float angle, bool clipToSource, float opacity, int mode, float rotxoff,
                 float rotyoff) noexcept;
// The destination rectangle a rotated blit may draw in (cut to dst), empty when it draws nothing.
Box rotatedBlitBox(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                   float angle, float rotxoff, float rotyoff) noexcept;
// The sampling half of a rotated blit clipped to its source, as scaledSamples: `into` has the box's
// size, and runs (one per row of the box) receive the columns each row writes.
bool rotatedSamples(Surface dst, Surface src, int dx, int dy, int dw, int dh, float sx, float sy, float sw, float sh,
                    float angle, float rotxoff, float rotyoff, int mode, Surface into, SampleRun* runs) noexcept;

// The built-in 8 × 8 font: printable ASCII 32..126 (anything else draws nothing), cell top-left at (x, y).
inline constexpr int kBuiltinFontSize = 8;
void drawChar(Surface dst, int x, int y, unsigned char c, Pixel colour, float opacity, int mode) noexcept;

}  // namespace jsfx::pixel
