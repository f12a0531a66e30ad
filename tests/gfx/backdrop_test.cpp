// A still window's backdrop (a whole-window fill and an opaque image over it) is laid again only where
// other drawing touched it: every frame must equal the same frame drawn from scratch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/text/text_builtins.h"
#include "gfx_probe.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;

// The 40x30 plate is scaled onto this 48x32 window, so a whole-window blit of it covers every
// pixel.
constexpr int kWidth = 48, kHeight = 32;
constexpr double kPlate = 3, kSprite = 4;

// The plate (opaque) and a sprite with clear and half-clear parts, drawn once per probe.
void makeImages(Program& q) {
    gfx_setimgdim(q, kPlate, 40, 30);
    q.b.gfx_dest.value = kPlate;
    // Tiles of 4x3 in ten columns and ten rows cover all 40x30 pixels of the plate, each with
    // alpha 1 and a colour set by its position, so the plate has no clear pixel.
    for (int y = 0; y < 30; y += 3)
        for (int x = 0; x < 40; x += 4) {
            gfx_set(q, {x / 40.0, y / 30.0, 0.5, 1});
            gfx_rect(q, {static_cast<double>(x), static_cast<double>(y), 4, 3});
        }
    // The sprite gets an opaque yellow 4x4 square in its middle and a half-clear cyan band over
    // its top two rows; the rest is not drawn.
    gfx_setimgdim(q, kSprite, 8, 8);
    q.b.gfx_dest.value = kSprite;
    gfx_set(q, {1, 1, 0, 1});
    gfx_rect(q, {2, 2, 4, 4});
    gfx_set(q, {0, 1, 1, 0.5});
    gfx_rect(q, {0, 0, 8, 2});
    // Drawing goes back to the window; without this the scene would draw into the sprite.
    q.b.gfx_dest.value = -1;
}

// The backdrop: fill, then the plate scaled over the window (or over part of it).
void backdrop(Program& q, double fillRed = 0.2, bool wholeWindow = true) {
    gfx_set(q, {fillRed, 0.1, 0.05, 1});
    gfx_rect(q, {0, 0, kWidth, kHeight});
    gfx_set(q, {1, 1, 1, 1});
    // The plate either covers the whole window or sits at (6,4) as a 30x20 region, which leaves
    // the fill visible around it.
    if (wholeWindow)
        gfx_blit(q, {kPlate, 1, 0, 0, 0, 40, 30, 0, 0, kWidth, kHeight});
    else
        gfx_blit(q, {kPlate, 1, 0, 0, 0, 40, 30, 6, 4, 30, 20});
}

// draw gets the frame number, 0 to 6, and a list where it appends any pixels it reads, so reads
// can be compared as well as the image.
struct Scene {
    std::string name;
    std::function<void(Program&, int frame, std::vector<double>& seen)> draw;
};

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"a rectangle that moves, then stays", [](Program& q, int f, auto&) {
             backdrop(q);
             gfx_set(q, {1, 0, 0, 1});
             // The rectangle's x goes 2, 5, 8, 11, 14 over frames 0 to 4, then stays at 14. This
             // covers both moving frames and still frames after movement.
             gfx_rect(q, {2.0 + 3 * std::min(f, 4), 4, 6, 5});
         }},
        {"anti-aliased discs and a slanted line", [](Program& q, int f, auto&) {
             backdrop(q);
             q.b.gfx_hq = 1;
             gfx_set(q, {0.9, 0.8, 0.2, 1});
             gfx_circle(q, {10.0 + f * 2.5, 12.3, 3.4, 1, 1});
             gfx_circle(q, {40 - f * 1.5, 20, 2, 0, 1});
             gfx_line(q, {3, 30, 20.0 + f, 5, 1});
         }},
        {"text whose value changes, in the built-in font and a typeface", [](Program& q, int f, auto&) {
             backdrop(q);
             gfx_set(q, {1, 1, 1, 1});
             // Slot 0 and then slot 1 are both set up with the Arial face at size 14, one row of
             // 14 pixels apart. The number drawn cycles 0, 111, 222 and shifts right by one pixel
             // per frame.
             for (const double slot : {0, 1}) {
                 *q.strings.write(20) = "Arial";
                 gfx_setfont(q, {slot, 20, 14});
                 q.b.gfx_x = 3 + f;
                 q.b.gfx_y = 2 + 14 * slot;
                 gfx_drawnumber(q, f % 3 * 111, 0);
             }
         }},
        {"a half-clear sprite and a turned one", [](Program& q, int f, auto&) {
             backdrop(q);
             gfx_blit(q, {kSprite, 1, 0, 0, 0, 8, 8, 5.0 + 4 * (f % 3), 6, 16, 16});
             gfx_blit(q, {kSprite, 1, 0.3 * f, 0, 0, 8, 8, 28, 12, 12, 12});
         }},
        {"the plate over part of the window, drawing across its edge", [](Program& q, int f, auto&) {
             backdrop(q, 0.2, false);
             gfx_set(q, {0, 1, 0, 0.5});
             gfx_rect(q, {2.0 + 2 * f, 2, 10, 8});
         }},
        {"drawing before the fill, and reading pixels between fill and plate", [](Program& q, int f, auto& seen) {
             gfx_set(q, {0, 0, 1, 1});
             gfx_rect(q, {1.0 + f, 1, 3, 3});
             gfx_set(q, {0.2, 0.1, 0.05, 1});
             gfx_rect(q, {0, 0, kWidth, kHeight});
             // On odd frames the pixel at (20,10) is read after the fill but before the plate. The
             // kept probe must return the same colour as a fresh one.
             if (f % 2) {
                 double r = 0, g = 0, b = 0;
                 q.b.gfx_x = 20;
                 q.b.gfx_y = 10;
                 gfx_getpixel(q, r, g, b);
                 seen.insert(seen.end(), {r, g, b});
             }
             gfx_set(q, {1, 1, 1, 1});
             gfx_blit(q, {kPlate, 1, 0, 0, 0, 40, 30, 0, 0, kWidth, kHeight});
             gfx_set(q, {1, 0, 1, 1});
             gfx_rect(q, {30.0 - f, 20, 5, 5});
         }},
        {"the framebuffer copied into an image after the fill", [](Program& q, int f, auto&) {
             backdrop(q);
             gfx_set(q, {1, 0, 0, 1});
             gfx_rect(q, {4.0 + f, 4, 4, 4});
             gfx_set(q, {0.2, 0.1, 0.05, 1});
             gfx_rect(q, {0, 0, kWidth, kHeight});
             // The window's top-left 10x10, which is fill colour at this point, is copied into
             // image 5. It is then blitted at (30,2) over the plate.
             gfx_setimgdim(q, 5, 10, 10);
             q.b.gfx_dest = 5;
             gfx_set(q, {1, 1, 1, 1});
             gfx_blit(q, {-1, 1, 0, 0, 0, 10, 10, 0, 0, 10, 10});
             q.b.gfx_dest = -1;
             gfx_blit(q, {kPlate, 1, 0, 0, 0, 40, 30, 0, 0, kWidth, kHeight});
             gfx_blit(q, {5, 1, 0, 0, 0, 10, 10, 30, 2, 10, 10});
         }},
        {"direct shapes, a new fill colour, a second backdrop in one frame", [](Program& q, int f, auto&) {
             // Frame 3 uses a redder fill. From frame 2 on, a second backdrop in the same frame
             // covers the line drawn before it.
             backdrop(q, f == 3 ? 0.6 : 0.2);
             q.b.gfx_hq = 0;
             gfx_set(q, {0, 1, 0, 1});
             gfx_line(q, {5, 3.0 + f, 25, 3.0 + f, 0});
             if (f == 4) gfx_circle(q, {24, 16, 5, 1, 0});
             if (f >= 2) {
                 backdrop(q);
                 gfx_set(q, {1, 1, 1, 1});
                 gfx_rect(q, {10.0 * (f - 1), 22, 4, 4});
             }
         }},
        {"the lazy clear when the first drawing is not the fill", [](Program& q, int f, auto&) {
             // gfx_clear alternates between a colour and -1 from frame to frame. The first
             // rectangle comes before the backdrop that covers it.
             q.b.gfx_clear = f % 2 ? 0x102030 : -1;
             gfx_set(q, {1, 1, 0, 1});
             gfx_rect(q, {20, 20.0 - f, 3, 3});
             backdrop(q);
             gfx_rect(q, {2, 2.0 + f, 3, 3});
         }},
    };
    return all;
}

// Counts the pixels that differ; 0 means the two frames match exactly.
int differing(GfxProbe& a, GfxProbe& b) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(Backdrop, EveryFrameEqualsTheSameFrameDrawnFromScratch) {
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        // One probe is kept through all seven frames and makes its images only once. A fresh probe
        // per frame draws from scratch as the reference.
        GfxProbe kept(kWidth, kHeight);
        bool imagesMade = false;
        for (int f = 0; f < 7; ++f) {
            std::vector<double> seenKept, seenFresh;
            kept.frame([&](Program& q) {
                if (!imagesMade) makeImages(q);
                imagesMade = true;
                scene.draw(q, f, seenKept);
            });
            GfxProbe fresh(kWidth, kHeight);
            fresh.frame([&](Program& q) {
                makeImages(q);
                scene.draw(q, f, seenFresh);
            });
            EXPECT_EQ(differing(kept, fresh), 0) << "frame " << f;
            EXPECT_EQ(seenKept, seenFresh) << "frame " << f;
        }
    }
}

TEST(Backdrop, AStillFrameKnowsWhereItCanDifferFromTheLastOne) {
    GfxProbe probe(kWidth, kHeight);
    auto frame = [&](int x) {
        probe.frame([&](Program& q) {
            // The images are made only while the probe has no plate image, so only on the first
            // frame.
            if (!probe.gfx().images[kPlate]) makeImages(q);
            backdrop(q);
            gfx_set(q, {1, 0, 0, 1});
            gfx_rect(q, {static_cast<double>(x), 4, 6, 5});
        });
    };
    // Seen once, kept and laid, then laid again from the kept samples.
    frame(2);
    frame(2);
    // Two identical frames give no changed spans.
    EXPECT_EQ(probe.gfx().changedSpans(), nullptr);
    // The rectangle moves from x=2 to x=10, so both the old place and the new one must be marked.
    frame(10);
    const std::vector<Backdrop::Span>* spans = probe.gfx().changedSpans();
    ASSERT_NE(spans, nullptr);
    // There is one span per window row.
    ASSERT_EQ(spans->size(), static_cast<std::size_t>(kHeight));
    // Rows 4..8 hold the rectangle, then and now: columns 2..7 and 10..15.
    for (int y = 0; y < kHeight; ++y) {
        const Backdrop::Span s = (*spans)[static_cast<std::size_t>(y)];
        if (y >= 4 && y < 9) {
            EXPECT_LE(s.from, 2) << y;
            // The span end is exclusive: 10 + 6 = 16 covers the new rectangle's last column, 15.
            EXPECT_GE(s.to, 16) << y;
        } else {
            // An unchanged row has an empty span, with from at or past to.
            EXPECT_GE(s.from, s.to) << "row " << y << " cannot have changed";
        }
    }
    // Drawing that does not say where it draws leaves nothing known.
    probe.frame([&](Program& q) {
        backdrop(q);
        q.b.gfx_x = 1;
        q.b.gfx_y = 1;
        gfx_setpixel(q, 1, 1, 1);
    });
    EXPECT_EQ(probe.gfx().changedSpans(), nullptr);
}

}  // namespace
}  // namespace jsfx::test
