#include "gfx/png_file.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "gfx/image/png_decode.h"
#include "platform/paths.h"

// stb_image_write's own code, compiled here only (the driver library, never the module).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace jsfx::png {

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

pixel::Pixel opaque(pixel::Pixel p) noexcept { return p | 0xff000000u; }

}  // namespace

std::vector<std::uint8_t> encode(const pixel::Bitmap& bitmap, Alpha alpha) {
    const int w = bitmap.width(), h = bitmap.height();
    if (w <= 0 || h <= 0) return {};
    const int channels = alpha == Alpha::Keep ? 4 : 3;
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(channels));
    pixel::Surface s = const_cast<pixel::Bitmap&>(bitmap).surface();
    for (int y = 0; y < h; ++y) {
        for (const pixel::Pixel* p = s.row(y); p != s.row(y) + w; ++p) {
            raw.push_back(static_cast<unsigned char>(pixel::redOf(*p)));
            raw.push_back(static_cast<unsigned char>(pixel::greenOf(*p)));
            raw.push_back(static_cast<unsigned char>(pixel::blueOf(*p)));
            if (channels == 4) raw.push_back(static_cast<unsigned char>(pixel::alphaOf(*p)));
        }
    }
    std::vector<std::uint8_t> file;
    if (!stbi_write_png_to_func(appendBytes, &file, w, h, channels, raw.data(), w * channels)) return {};
    return file;
}

bool write(const pixel::Bitmap& bitmap, const std::filesystem::path& path, Alpha alpha) {
    const std::vector<std::uint8_t> file = encode(bitmap, alpha);
    return !file.empty() && writeFile(path, file);
}

std::unique_ptr<pixel::Bitmap> read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<image::DecodedImage> decoded = image::decodePng(bytes.data(), bytes.size());
    if (!decoded) return nullptr;
    auto bitmap = std::make_unique<pixel::Bitmap>();
    if (!bitmap->resize(decoded->width, decoded->height)) return nullptr;
    const pixel::Surface s = bitmap->surface();
    for (int y = 0; y < s.height; ++y) {
        const pixel::Pixel* from = decoded->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width);
        std::copy(from, from + s.width, s.row(y));
    }
    return bitmap;
}

GoldenCheck checkGolden(const pixel::Bitmap& frame, const std::filesystem::path& golden,
                        const std::filesystem::path& outputDir) {
    const std::string name = golden.stem().string();
    if (platform::environment("KORVANTE_UPDATE_GOLDEN").value_or("") == "1") {
        if (!write(frame, golden)) return {false, "cannot write " + golden.string()};
        return {true, "rewrote " + golden.string()};
    }
    const std::filesystem::path actualPath = outputDir / (name + ".actual.png");
    const std::filesystem::path diffPath = outputDir / (name + ".diff.png");
    std::unique_ptr<pixel::Bitmap> expected = read(golden);
    if (!expected) {
        write(frame, actualPath);
        return {false, "no golden image " + golden.string() + "; frame written to " + actualPath.string() +
                           " (KORVANTE_UPDATE_GOLDEN=1 creates it)"};
    }
    if (expected->width() != frame.width() || expected->height() != frame.height()) {
        write(frame, actualPath);
        return {false, golden.string() + " is " + std::to_string(expected->width()) + "x" +
                           std::to_string(expected->height()) + ", the frame " + std::to_string(frame.width()) + "x" +
                           std::to_string(frame.height()) + "; frame written to " + actualPath.string()};
    }

    pixel::Surface want = expected->surface(), got = const_cast<pixel::Bitmap&>(frame).surface();
    pixel::Bitmap difference;
    difference.resize(got.width, got.height);
    const pixel::Surface diff = difference.surface();
    long long differing = 0;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            const pixel::Pixel a = opaque(got.row(y)[x]);
            if (a != opaque(want.row(y)[x])) {
                ++differing;
                diff.row(y)[x] = pixel::argb(255, 255, 0, 0);
            } else {
                const unsigned grey = (pixel::redOf(a) + pixel::greenOf(a) + pixel::blueOf(a)) / 9;
                diff.row(y)[x] = pixel::argb(255, grey, grey, grey);
            }
        }
    }
    if (differing == 0) return {true, {}};
    write(frame, actualPath);
    write(difference, diffPath);
    return {false, std::to_string(differing) + " pixels differ from " + golden.string() + "; frame: " +
                       actualPath.string() + ", difference: " + diffPath.string() +
                       " (KORVANTE_UPDATE_GOLDEN=1 rewrites the golden image)"};
}

}  // namespace jsfx::png
