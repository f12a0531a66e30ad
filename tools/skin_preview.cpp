// Draws the skin previews in docs/ through the drawing runtime, the way the panel places the skin:
// the face image over the panel and every moving part as a sprite at its place and angle. The texts,
// scales and displays the effect draws itself are left out; the previews judge the artwork.
//
//   korvante_skin_preview <output folder>
//
// Writes skin-front.png and skin-back.png (920 × 1380), skin-front-460.png and skin-back-460.png
// (460 × 690), and skin-knobs.png: the front and the back at 460 × 690 with their knobs at minimum,
// centre and maximum, switches both ways, the effect off and on and the footswitch held.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gfx/frame_driver.h"
#include "gfx/gfx_builtins.h"
#include "gfx/png_file.h"
#include "resources/skin_images.h"
#include "runtime/program.h"

namespace {

using namespace jsfx;
using namespace jsfx::builtin;

// Image slots of the skin, filled from the embedded table in its order: plate, parts, back, back parts.
constexpr double kPlate = 10, kParts = 11, kBack = 12, kBackParts = 13;
constexpr double kMultiply = 48, kAdd = 16;

// What the front shows. Knob angles in degrees, 0 up, clockwise.
struct Front {
    double pitch = 0, octave = 0, lowCut = 0, highCut = 0;
    bool step = true, tuneDown = false, mixDown = false, on = false, footDown = false;
};

struct Back {
    double mix = 0, voice1 = 0, voice2 = 0, voice3 = 0, wet = 0;
    bool harmony = false, spread = false;
};

// Knob angles from the sliders' values, as the panel turns them.
double pitchAngle(double semitones) { return semitones * 140 / 15; }
double octaveAngle(double percent) { return percent * 140 / 100; }
double cutAngle(double hz, double lo, double hi) { return std::log(hz / lo) / std::log(hi / lo) * 280 - 140; }
double percentAngle(double percent) { return percent * 270 / 100 - 135; }  // MIX, DRY/WET
double voiceAngle(double semitones) { return semitones * 11.25; }

// A program whose drawing section draws one face of the pedal.
class SkinPreview final : public DrawingProgram {
public:
    SkinPreview() : DrawingProgram(1024) {
        imageTable = korvante::skinImages().data();
        imageCount = static_cast<std::int32_t>(korvante::skinImages().size());
    }

    void show(const Front& front) { front_ = front, back_ = false; }
    void show(const Back& back) { backState_ = back, back_ = true; }
    bool imagesMissing() const noexcept { return loaded_ && !imagesOk_; }

    double sectionGfx() override {
        const double w = b.gfx_w.value, h = b.gfx_h.value;
        sc_ = std::min(h / 768, w / 512);
        ox_ = std::floor((w - 512 * sc_) / 2);
        oy_ = std::floor((h - 768 * sc_) / 2);
        if (!loaded_) load();
        gfx_set(*this, {0.07, 0.06, 0.05, 1});
        gfx_rect(*this, {0, 0, w, h});
        gfx_set(*this, {1});
        gfx_blit(*this, {back_ ? kBack : kPlate, 1, 0, 0, 0, 1024, 1536, ox_, oy_, 512 * sc_, 768 * sc_});
        if (back_) {
            drawBack(backState_);
        } else {
            drawFront(front_);
        }
        return 0;
    }

private:
    double X(double x) const { return x * sc_ + ox_; }
    double Y(double y) const { return y * sc_ + oy_; }

    void load() {
        imagesOk_ = true;
        for (int i = 0; i < 4; ++i) imagesOk_ = gfx_loadimg(*this, kPlate + i, i) == kPlate + i && imagesOk_;
        loaded_ = true;
    }

    // A sprite of w × h source pixels centred on (cx, cy), drawn at half size and turned about its
    // centre.
    void sprite(double slot, double cx, double cy, double sx, double sy, double w, double h, double angle,
                double mode) {
        b.gfx_a.value = 1;
        b.gfx_mode.value = mode;
        gfx_blit(*this, {slot, 1, angle * std::numbers::pi / 180, sx, sy, w, h,
                         X(cx - w / 4), Y(cy - h / 4), w * sc_ / 2, h * sc_ / 2});
        b.gfx_mode.value = 0;
    }

    // A front knob: the multiply layer under the additive one, turned together.
    void knob(double angle, double sx, double size, double cx, double cy) {
        sprite(kParts, cx, cy, sx, 400, size, size, angle, kMultiply);
        sprite(kParts, cx, cy, sx, 200, size, size, angle, kAdd);
    }

    void disc(double x, double y, double r, double alpha) {
        gfx_set(*this, {0, 0, 0, alpha});
        gfx_circle(*this, {X(x), Y(y), r * sc_, 1, 1});
    }

    void drawFront(const Front& f) {
        knob(f.pitch, 0, 172, 254.5, 311);
        sprite(kParts, f.step ? 242.5 : 266.5, 397, 520, 0, 62, 48, 0, 0);
        sprite(kParts, 159.5, 483.5, f.tuneDown ? 384 : 256, 0, 128, 128, 0, 0);
        sprite(kParts, 354.5, 483.5, f.mixDown ? 384 : 256, 600, 128, 128, 0, 0);
        knob(f.octave, 172, 116, 254.5, 481);
        knob(f.lowCut, 288, 82, 156, 609);
        knob(f.highCut, 370, 82, 357.5, 609);
        if (f.on) sprite(kParts, 255.5, 618, 0, 0, 200, 200, 0, 0);
        if (f.footDown) {
            disc(255.5, 618.5, 21.5, 0.25);
            gfx_set(*this, {1});
            gfx_blit(*this, {kParts, 1, 0, f.on ? 200.0 : 290.0, 460, 84, 84, X(236.6), Y(619 - 18.9),
                             37.8 * sc_, 37.8 * sc_});
            disc(255.5, 619, 18.9, 0.2);
        }
    }

    void drawBack(const Back& k) {
        sprite(kBackParts, 254.62, 328.385, 0, 0, 116, 116, k.mix, 0);
        sprite(kBackParts, 165.775, 478.78, 128, 0, 52, 52, k.voice1, 0);
        sprite(kBackParts, 226.915, 478.68, 188, 0, 52, 52, k.voice2, 0);
        sprite(kBackParts, 286.69, 478.9, 248, 0, 52, 52, k.voice3, 0);
        sprite(kBackParts, 346.55, 479.585, 308, 0, 52, 52, k.wet, 0);
        sprite(kBackParts, k.harmony ? 263.435 : 247.98, 404.645, 376, 0, 47, 50, 0, 0);
        sprite(kBackParts, k.spread ? 325.365 : 319.055, 584.84, 376, 64, 55, 39, 0, 0);
    }

    Front front_;
    Back backState_;
    bool back_ = false;
    bool loaded_ = false, imagesOk_ = false;
    double sc_ = 1, ox_ = 0, oy_ = 0;
};

// One frame of the given face at width × height, copied into `out` at (left, top).
template <class Face>
bool drawInto(pixel::Bitmap& out, int left, int top, int width, int height, const Face& face) {
    SkinPreview program;
    program.show(face);
    FrameDriver driver(program, width, height);
    driver.frame();
    if (program.imagesMissing()) return false;
    const pixel::Surface from = driver.framebuffer().surface();
    const pixel::Surface to = out.surface().sub(left, top, from.width, from.height);
    for (int y = 0; y < to.height; ++y) std::copy(from.row(y), from.row(y) + to.width, to.row(y));
    return true;
}

template <class Face>
bool writeFrame(const std::filesystem::path& path, int width, int height, const Face& face) {
    pixel::Bitmap frame;
    return frame.resize(width, height) && drawInto(frame, 0, 0, width, height, face) && png::write(frame, path);
}

// The preview's settings: the front as a player might leave it, the back with its default voices.
Front playing() {
    Front f;
    f.pitch = pitchAngle(5);
    f.octave = octaveAngle(-100);
    f.lowCut = cutAngle(20, 20, 500);
    f.highCut = cutAngle(20000, 1500, 20000);
    f.step = true, f.mixDown = true, f.on = true;
    return f;
}

Back harmonizing() {
    Back k;
    k.mix = percentAngle(70);
    k.voice1 = voiceAngle(4), k.voice2 = voiceAngle(7), k.voice3 = voiceAngle(0);
    k.wet = percentAngle(50);
    k.harmony = true;
    return k;
}

// Front and back at minimum, centre and maximum, side by side; the switches change with them so
// that both positions of each show; the footswitch is held from the centre on, with the effect on
// and then off, so that both pressed caps show.
bool writeKnobSheet(const std::filesystem::path& path) {
    constexpr int kW = 460, kH = 690, kGap = 12;
    pixel::Bitmap sheet;
    if (!sheet.resize(3 * kW + 2 * kGap, 2 * kH + kGap)) return false;
    const pixel::Surface s = sheet.surface();
    for (int y = 0; y < s.height; ++y) std::fill(s.row(y), s.row(y) + s.width, pixel::argb(255, 18, 15, 13));
    const double turns[3] = {-1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const double t = turns[i];
        Front f;
        f.pitch = f.octave = f.lowCut = f.highCut = 140 * t;
        f.step = i != 1, f.tuneDown = i == 1, f.mixDown = i != 0, f.on = i == 1, f.footDown = i != 0;
        Back k;
        k.mix = k.wet = 135 * t;
        k.voice1 = k.voice2 = k.voice3 = voiceAngle(12 * t);
        k.harmony = i != 0, k.spread = i == 2;
        const int left = i * (kW + kGap);
        if (!drawInto(sheet, left, 0, kW, kH, f) || !drawInto(sheet, left, kH + kGap, kW, kH, k)) return false;
    }
    return png::write(sheet, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const Front front = playing();
    const Back back = harmonizing();
    const std::vector<std::pair<std::string, std::function<bool(const std::filesystem::path&)>>> files = {
        {"skin-front.png", [&](const auto& p) { return writeFrame(p, 920, 1380, front); }},
        {"skin-front-460.png", [&](const auto& p) { return writeFrame(p, 460, 690, front); }},
        {"skin-back.png", [&](const auto& p) { return writeFrame(p, 920, 1380, back); }},
        {"skin-back-460.png", [&](const auto& p) { return writeFrame(p, 460, 690, back); }},
        {"skin-knobs.png", writeKnobSheet},
    };
    for (const auto& [name, write] : files) {
        if (!write(dir / name)) {
            std::fprintf(stderr, "%s: could not draw or write %s\n", argv[0], (dir / name).string().c_str());
            return 1;
        }
        std::printf("%s\n", (dir / name).string().c_str());
    }
    return 0;
}
