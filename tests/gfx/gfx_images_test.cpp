// Image slots: gfx_setimgdim, gfx_getimgdim and gfx_loadimg from a program's embedded image table.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/png_file.h"
#include "gfx_probe.h"
#include "runtime/embedded_images.h"

namespace jsfx::test {
namespace {

using namespace jsfx::builtin;

// Tiny PNGs standing in for the skin images: an opaque RGB one, an RGBA one with alpha, a file named
// inside a folder in the table, and bytes that are no PNG.
struct ImageTable {
    std::vector<std::uint8_t> plate, parts, back;
    std::vector<std::uint8_t> broken{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3};
    std::vector<EmbeddedImage> entries;

    ImageTable() {
        plate = encoded(4, 6, 0x11223344u, png::Alpha::Opaque);
        parts = encoded(3, 2, 0x80a0b0c0u, png::Alpha::Keep);
        back = encoded(5, 1, 0xff010203u, png::Alpha::Keep);
        entries = {{0, "KORVANTE Plate.png", plate.data(), plate.size()},
                   {1, "KORVANTE Parts.png", parts.data(), parts.size()},
                   {2, "skin/KORVANTE Back.png", back.data(), back.size()},
                   {3, "broken.png", broken.data(), broken.size()}};
    }
    static std::vector<std::uint8_t> encoded(int w, int h, pixel::Pixel colour, png::Alpha alpha) {
        pixel::Bitmap b;
        b.resize(w, h);
        const pixel::Surface s = b.surface();
        for (int y = 0; y < h; ++y) std::fill(s.row(y), s.row(y) + w, colour);
        return png::encode(b, alpha);
    }
    void registerWith(Program& p) {
        p.imageTable = entries.data();
        p.imageCount = static_cast<std::int32_t>(entries.size());
    }
};

std::pair<double, double> sizeOf(Program& p, double slot) {
    double w = -1, h = -1;
    gfx_getimgdim(p, slot, w, h);
    return {w, h};
}

TEST(GfxImages, SetimgdimCreatesResizesAndLimits) {
    GfxProbe probe;
    Program& p = probe.p();
    EXPECT_EQ(gfx_setimgdim(p, 5, 10000, 20), 1.0);
    EXPECT_EQ(sizeOf(p, 5), std::make_pair(8192.0, 20.0));
    EXPECT_EQ(gfx_setimgdim(p, 5, 0, 20), 1.0);
    EXPECT_EQ(sizeOf(p, 5), std::make_pair(0.0, 0.0));
    EXPECT_EQ(gfx_setimgdim(p, 6, 7.9, 3), 1.0);
    EXPECT_EQ(gfx_setimgdim(p, 6, 7, 3.5), 0.0);  // the same size after truncation
    EXPECT_EQ(sizeOf(p, 6), std::make_pair(7.0, 3.0));
    EXPECT_EQ(gfx_setimgdim(p, 1024, 4, 4), 0.0);
    EXPECT_EQ(gfx_setimgdim(p, -1, 4, 4), 0.0);
    EXPECT_EQ(sizeOf(p, 1024), std::make_pair(0.0, 0.0));
    EXPECT_EQ(sizeOf(p, 9), std::make_pair(0.0, 0.0));
    // A new image is transparent black.
    EXPECT_EQ(probe.imageAt(6, 6, 2), kNothing);
}

TEST(GfxImages, LoadimgFindsEntriesByIdOrFileName) {
    GfxProbe probe;
    ImageTable table;
    Program& p = probe.p();
    table.registerWith(p);
    const auto name = [&](double slot, const char* text) {
        *p.strings.write(slot) = text;
        return slot;
    };

    EXPECT_EQ(gfx_loadimg(p, 10, 1), 10.0);  // the number 1 is entry 1's id
    EXPECT_EQ(sizeOf(p, 10), std::make_pair(3.0, 2.0));
    EXPECT_EQ(probe.imageAt(10, 2, 1), 0x80a0b0c0u);
    EXPECT_EQ(gfx_loadimg(p, 11, 0), 11.0);  // id 0: the opaque plate, whose alpha reads 255
    EXPECT_EQ(probe.imageAt(11, 3, 5), 0xff223344u);

    const struct {
        const char* file;
        double result;
        std::pair<double, double> size;
    } cases[] = {
        {"dir/KORVANTE Parts.png", 20, {3, 2}},
        {"C:\\skins\\KORVANTE Parts.png", 20, {3, 2}},
        {"KORVANTE Back.png", 20, {5, 1}},  // the table's own folder does not count either
        {"dir/korvante parts.png", -1, {0, 0}},
        {"KORVANTE Parts.png.bak", -1, {0, 0}},
        {"dir/", -1, {0, 0}},
        {"", -1, {0, 0}},
        {"broken.png", -1, {0, 0}},
    };
    for (const auto& c : cases) {
        gfx_setimgdim(p, 20, 0, 0);
        EXPECT_EQ(gfx_loadimg(p, 20, name(100, c.file)), c.result) << c.file;
        EXPECT_EQ(sizeOf(p, 20), c.size) << c.file;
    }
    EXPECT_EQ(gfx_loadimg(p, 20, 7), -1.0);      // neither an id nor a string
    EXPECT_EQ(gfx_loadimg(p, 20, 1.5), -1.0);    // ids match exactly
}

TEST(GfxImages, LoadimgRefusesSlotsOutsideTheTableAndKeepsTheSlotOnFailure) {
    GfxProbe probe;
    ImageTable table;
    Program& p = probe.p();
    table.registerWith(p);
    EXPECT_EQ(gfx_loadimg(p, 1024, 1), -1.0);
    EXPECT_EQ(gfx_loadimg(p, -1, 1), -1.0);
    EXPECT_EQ(gfx_loadimg(p, 1e300, 1), -1.0);
    EXPECT_EQ(gfx_loadimg(p, 1023.7, 1), 1023.7);
    EXPECT_EQ(sizeOf(p, 1023), std::make_pair(3.0, 2.0));

    gfx_loadimg(p, 4, 0);
    EXPECT_EQ(gfx_loadimg(p, 4, 3), -1.0);  // damaged data: the slot keeps its image
    EXPECT_EQ(sizeOf(p, 4), std::make_pair(4.0, 6.0));
    EXPECT_EQ(gfx_loadimg(p, 4, 2), 4.0);  // an occupied slot takes the new image's size
    EXPECT_EQ(sizeOf(p, 4), std::make_pair(5.0, 1.0));

    p.imageTable = nullptr;
    p.imageCount = 0;
    EXPECT_EQ(gfx_loadimg(p, 4, 0), -1.0);
}

}  // namespace
}  // namespace jsfx::test
