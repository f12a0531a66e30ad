// PNG decoding: every colour type and depth to straight-alpha ARGB; anything damaged, truncated, not a
// PNG or too large refused, the last without the decoder allocating for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "gfx/image/png_decode.h"
#include "gfx/image/stb_allocation.h"
#include "png_writer.h"

namespace jsfx::image {
namespace {

using test::Bytes;
using test::makePng;

std::optional<DecodedImage> decode(const Bytes& png) { return decodePng(png.data(), png.size()); }

struct FormatCase {
    const char* name;
    Bytes png;
    std::vector<pixel::Pixel> expected;  // 2 × 2, rows top-down
};

std::vector<FormatCase> formatCases() {
    const Bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    return {
        {"grey 8", makePng(2, 2, 8, 0, {0, 10, 200, 0, 255, 0}),
         {0xff0a0a0a, 0xffc8c8c8, 0xffffffff, 0xff000000}},
        {"grey 16", makePng(2, 2, 16, 0, {0, 0x12, 0x34, 0xab, 0xcd, 0, 0xff, 0xff, 0x00, 0xff}),
         {0xff121212, 0xffababab, 0xffffffff, 0xff000000}},
        {"grey 1", makePng(2, 2, 1, 0, {0, 0b10000000, 0, 0b01000000}),
         {0xffffffff, 0xff000000, 0xff000000, 0xffffffff}},
        {"grey 8 with colour key", makePng(2, 2, 8, 0, {0, 10, 200, 0, 10, 0}, {{"tRNS", {0, 10}}}),
         {0x000a0a0a, 0xffc8c8c8, 0x000a0a0a, 0xff000000}},
        {"grey + alpha 8", makePng(2, 2, 8, 4, {0, 10, 20, 30, 40, 0, 50, 60, 70, 255}),
         {0x140a0a0a, 0x281e1e1e, 0x3c323232, 0xff464646}},
        {"RGB 8", makePng(2, 2, 8, 2, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 250, 251, 252}),
         {0xff010203, 0xff040506, 0xff070809, 0xfffafbfc}},
        {"RGB 8 with colour key", makePng(2, 2, 8, 2, {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 1, 2, 3},
                                          {{"tRNS", {0, 1, 0, 2, 0, 3}}}),
         {0x00010203, 0xff040506, 0xff070809, 0x00010203}},
        {"RGB 16",
         makePng(2, 2, 16, 2,
                 {0, 0x11, 0, 0x22, 0, 0x33, 0, 0x44, 0xff, 0x55, 0xff, 0x66, 0xff,  //
                  0, 0xff, 1, 0xee, 2, 0xdd, 3, 0x01, 9, 0x02, 9, 0x03, 9}),
         {0xff112233, 0xff445566, 0xffffeedd, 0xff010203}},
        {"RGBA 8", makePng(2, 2, 8, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 15, 0}),
         {0x04010203, 0x08050607, 0x0c090a0b, 0x000d0e0f}},
        {"RGBA 16",
         makePng(2, 2, 16, 6,
                 {0, 0x11, 0, 0x22, 0, 0x33, 0, 0x44, 0, 0x55, 0, 0x66, 0, 0x77, 0, 0x88, 0,  //
                  0, 0x99, 0, 0xaa, 0, 0xbb, 0, 0xcc, 0, 0xdd, 0, 0xee, 0, 0xff, 0, 0x00, 0}),
         {0x44112233, 0x88556677, 0xcc99aabb, 0x00ddeeff}},
        {"palette 8 with transparency", makePng(2, 2, 8, 3, {0, 0, 1, 0, 2, 3}, {{"PLTE", palette}, {"tRNS", {0x40, 0x80}}}),
         {0x400a141e, 0x8028323c, 0xff46505a, 0xff646e78}},
        {"palette 2", makePng(2, 2, 2, 3, {0, 0b11000000, 0, 0b01100000}, {{"PLTE", palette}}),
         {0xff646e78, 0xff0a141e, 0xff28323c, 0xff46505a}},
    };
}

TEST(PngDecode, EveryColourTypeAndDepth) {
    for (const FormatCase& c : formatCases()) {
        const auto image = decode(c.png);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width, 2) << c.name;
        EXPECT_EQ(image->height, 2) << c.name;
        ASSERT_EQ(image->pixels.size(), 4u) << c.name;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(image->pixels[i], c.expected[i]) << c.name << " pixel " << i << std::hex << " got "
                                                       << image->pixels[i];
    }
}

TEST(PngDecode, NotPngRefused) {
    const Bytes valid = makePng(2, 2, 8, 0, {0, 1, 2, 0, 3, 4});
    Bytes wrongSignature = valid;
    wrongSignature[7] = '\r';
    const std::vector<Bytes> cases = {
        {},
        {0x89, 'P', 'N', 'G'},
        test::pngSignature(),
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0},
        wrongSignature,
        Bytes(valid.begin() + 8, valid.end()),  // the chunks without the signature
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(decode(cases[i])) << i;
    EXPECT_FALSE(decodePng(nullptr, 100));
    EXPECT_TRUE(decode(valid));
}

TEST(PngDecode, EveryTruncationAndEverySingleByteChangeRefused) {
    Bytes rows;
    for (int y = 0; y < 4; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 5 * 4; ++x) rows.push_back(static_cast<std::uint8_t>(x * 13 + y * 7));
    }
    const Bytes png = makePng(5, 4, 8, 6, rows);
    ASSERT_TRUE(decode(png));
    for (std::size_t n = 0; n < png.size(); ++n)
        EXPECT_FALSE(decodePng(png.data(), n)) << "first " << n << " of " << png.size() << " bytes";
    for (std::size_t i = 0; i < png.size(); ++i) {
        for (const std::uint8_t change : {0x01, 0x80, 0xff}) {
            Bytes damaged = png;
            damaged[i] ^= change;
            EXPECT_FALSE(decode(damaged)) << "byte " << i << " ^ " << int{change};
        }
    }
    // Bytes after the end chunk are not part of the image.
    Bytes trailing = png;
    trailing.insert(trailing.end(), {1, 2, 3});
    EXPECT_TRUE(decode(trailing));
}

TEST(PngDecode, DamageBehindCorrectCrcsRefused) {
    const Bytes rows = {0, 1, 2, 0, 3, 4};
    auto withIdat = [](const Bytes& header, const Bytes& idat, const std::vector<test::Chunk>& extra = {}) {
        Bytes png = test::pngSignature();
        test::appendChunk(png, "IHDR", header);
        for (const test::Chunk& c : extra) test::appendChunk(png, c.type.c_str(), c.data);
        test::appendChunk(png, "IDAT", idat);
        test::appendChunk(png, "IEND", {});
        return png;
    };
    Bytes badZlibHeader = test::zlibStored(rows);
    badZlibHeader[1] = 0x02;
    const Bytes shortRows = {0, 1, 2, 0, 3};
    const Bytes badFilter = {7, 1, 2, 0, 3, 4};
    struct Case {
        const char* name;
        Bytes png;
    };
    const Case cases[] = {
        {"zlib header", withIdat(test::ihdr(2, 2, 8, 0), badZlibHeader)},
        {"rows short", withIdat(test::ihdr(2, 2, 8, 0), test::zlibStored(shortRows))},
        {"filter type", withIdat(test::ihdr(2, 2, 8, 0), test::zlibStored(badFilter))},
        {"width 0", withIdat(test::ihdr(0, 2, 8, 0), test::zlibStored(rows))},
        {"bit depth 3", withIdat(test::ihdr(2, 2, 3, 0), test::zlibStored(rows))},
        {"colour type 5", withIdat(test::ihdr(2, 2, 8, 5), test::zlibStored(rows))},
        {"palette missing", withIdat(test::ihdr(2, 2, 8, 3), test::zlibStored(rows))},
        {"RGB 1-bit", withIdat(test::ihdr(2, 2, 1, 2), test::zlibStored(rows))},
        {"palette 16-bit", withIdat(test::ihdr(2, 2, 16, 3), test::zlibStored(rows), {{"PLTE", {1, 2, 3}}})},
        {"interlace method 2", withIdat(test::ihdr(2, 2, 8, 0, 2), test::zlibStored(rows))},
        {"no IDAT",
         [] {
             Bytes png = test::pngSignature();
             test::appendChunk(png, "IHDR", test::ihdr(2, 2, 8, 0));
             test::appendChunk(png, "IEND", {});
             return png;
         }()},
        {"unknown critical chunk", withIdat(test::ihdr(2, 2, 8, 0), test::zlibStored(rows), {{"ZZZZ", {1}}})},
    };
    for (const Case& c : cases) EXPECT_FALSE(decode(c.png)) << c.name;
    // The same frame with sound contents decodes.
    EXPECT_TRUE(decode(withIdat(test::ihdr(2, 2, 8, 0), test::zlibStored(rows), {{"zzZZ", {1}}})));
}

// A header's size decides before anything is allocated.
TEST(PngDecode, OversizedImagesRefusedBeforeAllocating) {
    takeLargestStbBlock();
    const Bytes huge = makePng(60000, 60000, 8, 6, Bytes(2 * (1 + 60000 * 4), 0));
    EXPECT_FALSE(decode(huge));
    EXPECT_EQ(takeLargestStbBlock(), 0u);

    const Bytes edgeRow(1 + kMaxImageSide, 200);
    Bytes edge = edgeRow;
    edge[0] = 0;
    const auto widest = decode(makePng(kMaxImageSide, 1, 8, 0, edge));
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->pixels.back(), 0xffc8c8c8u);
    edge.push_back(200);
    EXPECT_FALSE(decode(makePng(kMaxImageSide + 1, 1, 8, 0, edge)));
    takeLargestStbBlock();
    Bytes column;
    for (int y = 0; y <= kMaxImageSide; ++y) column.insert(column.end(), {0, 7});
    EXPECT_FALSE(decode(makePng(1, kMaxImageSide + 1, 8, 0, column)));
    EXPECT_EQ(takeLargestStbBlock(), 0u);
}

// Deflate with fixed codes: one zero byte, then `repeats` copies of the previous 258 bytes.
Bytes zlibZeros(std::size_t repeats) {
    Bytes out = {0x78, 0x01};
    std::uint32_t bits = 0;
    int count = 0;
    auto put = [&](std::uint32_t value, int n) {  // LSB first
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    auto putCode = [&](std::uint32_t code, int n) {  // Huffman codes go MSB first
        for (int i = n - 1; i >= 0; --i) put((code >> i) & 1u, 1);
    };
    put(1, 1);             // final block
    put(1, 2);             // fixed codes
    putCode(0x30, 8);      // literal 0
    for (std::size_t i = 0; i < repeats; ++i) {
        putCode(0xc5, 8);  // length 258
        putCode(0, 5);     // distance 1
    }
    putCode(0, 7);  // end of block
    put(0, 7);
    const std::uint64_t total = 1 + 258 * static_cast<std::uint64_t>(repeats);
    test::putBigEndian32(out, static_cast<std::uint32_t>(total % 65521) << 16 | 1u);
    return out;
}

// Image data that inflates to far more than the header's image is stopped at that image's size.
TEST(PngDecode, InflationBeyondTheImageIsStoppedEarly) {
    Bytes png = test::pngSignature();
    test::appendChunk(png, "IHDR", test::ihdr(16, 16, 8, 6));
    const Bytes bomb = zlibZeros(200000);  // about 50 MB of zeros from 325 kB
    test::appendChunk(png, "IDAT", bomb);
    test::appendChunk(png, "IEND", {});
    takeLargestStbBlock();
    EXPECT_FALSE(decode(png));
    EXPECT_LE(takeLargestStbBlock(), 2 * png.size() + 8 * 16 * 16 + 16 + 4096);

    // The same stream at the image's size decodes: a filter byte and 258 black pixels.
    Bytes oneRow = test::pngSignature();
    test::appendChunk(oneRow, "IHDR", test::ihdr(258, 1, 8, 0));
    test::appendChunk(oneRow, "IDAT", zlibZeros(1));
    test::appendChunk(oneRow, "IEND", {});
    const auto image = decode(oneRow);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels[0], 0xff000000u);
    EXPECT_EQ(image->pixels[257], 0xff000000u);
}

// Mutated images with fixed seeds: the decoder refuses or decodes, never reads or writes out of bounds
// (the sanitizer build watches), and anything decoded has the size it says.
TEST(PngDecode, MutatedImagesAreDecodedOrRefusedSafely) {
    std::vector<Bytes> seeds;
    for (const FormatCase& c : formatCases()) seeds.push_back(c.png);
    {
        Bytes rows;
        for (int y = 0; y < 9; ++y) {
            rows.push_back(static_cast<std::uint8_t>(y % 5));  // every filter type
            for (int x = 0; x < 7 * 4; ++x) rows.push_back(static_cast<std::uint8_t>(x * 31 + y * 17));
        }
        seeds.push_back(makePng(7, 9, 8, 6, rows));
    }
    std::mt19937 random(20261213);
    auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    constexpr std::uint8_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff};
    int decoded = 0, refused = 0;
    constexpr int kCases = 4000;
    for (int i = 0; i < kCases; ++i) {
        Bytes png = seeds[below(seeds.size())];
        const int mutations = 1 + static_cast<int>(below(4));
        for (int m = 0; m < mutations && png.size() > 8; ++m) {
            const std::size_t at = 8 + below(png.size() - 8);
            switch (below(6)) {
                case 0: png[at] ^= static_cast<std::uint8_t>(1u << below(8)); break;
                case 1: png[at] = static_cast<std::uint8_t>(random()); break;
                case 2: png[at] = kInteresting[below(sizeof kInteresting)]; break;
                case 3: png.resize(at); break;
                case 4: png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
                default: png.erase(png.begin() + static_cast<std::ptrdiff_t>(at)); break;
            }
        }
        // Most cases get their CRCs mended, so that the damage reaches the decoder itself.
        if (below(4) != 0) test::repairCrcs(png);
        const auto image = decode(png);
        if (image) {
            ++decoded;
            EXPECT_GT(image->width, 0);
            EXPECT_GT(image->height, 0);
            EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) * image->height);
        } else {
            ++refused;
        }
    }
    EXPECT_EQ(decoded + refused, kCases);
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
    RecordProperty("decoded", decoded);
    RecordProperty("refused", refused);
    std::printf("mutated images: %d decoded, %d refused\n", decoded, refused);
}

}  // namespace
}  // namespace jsfx::image
