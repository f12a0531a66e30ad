// Drawing primitives shared by every face and overlay of the panel: text placement, sprites and
// knobs, discs, the amber LED displays, dot-matrix text, rounded rectangles, fonts and colours.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "effect/panel/panel.h"
#include "effect/panel/skin.h"
#include "effect/program/korvante_program.h"
#include "gfx/gfx_builtins.h"
#include "gfx/text/text_builtins.h"
#include "runtime/builtins.h"

namespace korvante {

using namespace jsfx::builtin;

namespace {

constexpr double kBold = 'b';

constexpr int kDigitMasks[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};

}  // namespace

int Panel::digit_mask(int digit) noexcept { return kDigitMasks[std::clamp(digit, 0, 9)]; }

void Panel::text_centred(double str, double x, double y) {
    double w = 0, h = 0;
    gfx_measurestr(p_, str, w, h);
    p_.b.gfx_x = X(x) - w / 2;
    p_.b.gfx_y = Y(y) - h / 2;
    gfx_drawstr(p_, {str});
}

void Panel::text_left(double str, double x, double y) {
    double w = 0, h = 0;
    gfx_measurestr(p_, str, w, h);
    p_.b.gfx_x = X(x);
    p_.b.gfx_y = Y(y) - h / 2;
    gfx_drawstr(p_, {str});
}

// One line centred between y1 and y2 when it fits the width, else split at the last space whose
// prefix fits: the prefix at y1, the rest at y2. Without such a space the whole string goes at y1.
void Panel::text_wrapped(double str, double x, double y1, double y2, double width) {
    double w = 0, h = 0;
    gfx_measurestr(p_, str, w, h);
    if (w <= width * sc.value) {
        text_left(str, x, (y1 + y2) / 2);
        return;
    }
    const std::string* text = p_.strings.read(str);
    if (!text) return;
    std::size_t split = std::string::npos;
    for (std::size_t i = 0; i < text->size(); ++i) {
        if ((*text)[i] != ' ') continue;
        strcpy_substr(p_, {named_.w1, str, 0, static_cast<double>(i)});
        double pw = 0, ph = 0;
        gfx_measurestr(p_, named_.w1, pw, ph);
        if (pw <= width * sc.value) split = i;
    }
    if (split == std::string::npos) {
        text_left(str, x, y1);
        return;
    }
    strcpy_substr(p_, {named_.w1, str, 0, static_cast<double>(split)});
    strcpy_substr(p_, {named_.w2, str, static_cast<double>(split + 1)});
    text_left(named_.w1, x, y1);
    text_left(named_.w2, x, y2);
}

// Skin images are drawn at twice the panel's resolution: w × h source pixels cover w/2 × h/2 units.
void Panel::sprite(double slot, double cx, double cy, double sx, double sy, double w, double h, double angle,
                   double mode) {
    p_.b.gfx_a = 1;
    p_.b.gfx_mode = mode;
    gfx_blit(p_, {slot, 1, angle * std::numbers::pi / 180, sx, sy, w, h, X(cx - w / 4), Y(cy - h / 4),
                  w * sc.value / 2, h * sc.value / 2});
    p_.b.gfx_mode = 0;
}

// The knob's shadow multiplies the plate under it; its highlight adds over that.
void Panel::knob(double angle, double sx, double size, double cx, double cy) {
    sprite(skin::kPartsSlot, cx, cy, sx, 400, size, size, angle, skin::kMultiply);
    sprite(skin::kPartsSlot, cx, cy, sx, 200, size, size, angle, skin::kAdd);
}

void Panel::dot(double x, double y, double r) { gfx_circle(p_, {X(x), Y(y), r * sc.value, 1, 1}); }

Panel::Point Panel::polar(double cx, double cy, double r, double angle) noexcept {
    const double a = angle * std::numbers::pi / 180;
    return {cx + r * std::sin(a), cy - r * std::cos(a)};
}

// A lit bar glows in three widening layers; an unlit one shows as a faint ghost.
void Panel::led_segment(double x0, double y0, double x1, double y1, bool lit) {
    const double s = sc.value;
    if (lit) {
        amber(0.07);
        for (int j = 3; j >= 1; --j)
            gfx_rect(p_, {X(x0 - 0.6 * j), Y(y0 - 0.6 * j), (x1 - x0 + 1.2 * j) * s, (y1 - y0 + 1.2 * j) * s});
        gfx_set(p_, {1, 0.72, 0.28, 1});
    } else {
        amber(0.07);
    }
    gfx_rect(p_, {X(x0), Y(y0), std::max(1.0, (x1 - x0) * s), std::max(1.0, (y1 - y0) * s)});
}

double Panel::led_digit(double x, double y, double h, int mask, bool lit) {
    const double w = 0.52 * h, t = std::max(0.9, 0.12 * h), m = 0.5 * h;
    struct Bar {
        int bit;
        double x0, y0, x1, y1;
    };
    const Bar bars[] = {
        {1, x + t, y, x + w - t, y + t},                  // top
        {2, x + w - t, y + t, x + w, y + m},              // upper right
        {4, x + w - t, y + m, x + w, y + h - t},          // lower right
        {8, x + t, y + h - t, x + w - t, y + h},          // bottom
        {16, x, y + m, x + t, y + h - t},                 // lower left
        {32, x, y + t, x + t, y + m},                     // upper left
        {64, x + t, y + m - t / 2, x + w - t, y + m + t / 2},  // middle
    };
    for (const Bar& bar : bars) led_segment(bar.x0, bar.y0, bar.x1, bar.y1, lit && (mask & bar.bit) != 0);
    return w;
}

double Panel::led_sharp(double x, double y, double h, bool lit) {
    const double t = std::max(0.8, 0.14 * h);
    for (const double left : {0.22, 0.55}) led_segment(x + left * h, y, x + left * h + t, y + h, lit);
    for (const double top : {0.3, 0.62}) led_segment(x, y + top * h, x + 0.8 * h, y + top * h + t, lit);
    return 0.8 * h;
}

// Digits from the right, at least one before the point, so that leading zeros show ("0.05"); a
// value that rounds to zero gets no minus sign.
double Panel::led_number(double right, double y, double h, double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double n = std::floor(std::fabs(value) * scale + 0.5);
    const double g = 0.2 * h, w = 0.52 * h;
    double c = right;
    for (int k = 0; k == 0 || n > 0 || k <= decimals;) {
        const int digit = static_cast<int>(std::fmod(n, 10.0));
        n = std::floor(n / 10);
        c -= w;
        led_digit(c, y, h, digit_mask(digit), true);
        c -= g;
        ++k;
        if (k == decimals && decimals > 0) {
            led_segment(c + 0.1 * g, y + h - 0.13 * h, c + 0.1 * g + 0.13 * h, y + h, true);
            c -= g;
        }
    }
    if (value < -1e-7 && std::fabs(value) * scale >= 0.5) {
        led_segment(c - 0.75 * w, y + 0.5 * h - 0.06 * h, c - 0.75 * w + 0.6 * w, y + 0.5 * h + 0.06 * h, true);
        c = c - 0.75 * w - g;
    }
    return c;
}

// Every cell shows its full 5 × 7 grid: set dots in the tone's colour (lit dots with a glow), the
// others dark.
void Panel::dot_text(double str, double x, double y, double pitch, int tone) {
    const std::string* text = p_.strings.read(str);
    if (!text) return;
    const double* glyphs = glyph_rows();
    const double s = sc.value;
    const double r = std::max(0.7, 0.86 * pitch);
    const double glow = std::max(1.0, 2 * r * s), side = std::max(1.0, r * s);
    static constexpr double kDark[3] = {0.13, 0.085, 0.045}, kLit[3] = {1, 0.76, 0.33},
                            kBright[3] = {0.86, 0.58, 0.22}, kDim[3] = {0.6, 0.38, 0.13};
    const double* on = tone == 0 ? kDark : tone == 2 ? kLit : tone == 3 ? kBright : kDim;
    for (std::size_t q = 0; q < text->size(); ++q) {
        int c = static_cast<unsigned char>((*text)[q]);
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c < 32 || c > 95) c = ' ';
        const double* rows = glyphs + (c - 32) * 7;
        for (int row = 0; row < 7; ++row) {
            const int bits = static_cast<int>(rows[row]);
            for (int col = 0; col < 5; ++col) {
                const bool set = (bits & (16 >> col)) != 0;
                const double cx = X((6.0 * static_cast<double>(q) + col) * pitch + x), cy = Y(row * pitch + y);
                if (set && tone == 2) {
                    gfx_set(p_, {1, 0.6, 0.15, 0.28});
                    gfx_rect(p_, {cx - glow / 2, cy - glow / 2, glow, glow});
                }
                const double* rgb = set ? on : kDark;
                gfx_set(p_, {rgb[0], rgb[1], rgb[2], 1});
                gfx_rect(p_, {cx - side / 2, cy - side / 2, side, side});
            }
        }
    }
}

void Panel::rounded_rect(double x, double y, double w, double h, double r) {
    const double s = sc.value;
    if (p_.b.gfx_hq.value != 0) {
        gfx_hq_rrect(p_, X(x), Y(y), w * s, h * s, std::min(std::min(w, h) * s / 2, r * s));
        return;
    }
    const double rr = r * s;
    gfx_rect(p_, {X(x) + rr, Y(y), w * s - 2 * rr, h * s});
    gfx_rect(p_, {X(x), Y(y) + rr, w * s, h * s - 2 * rr});
    gfx_circle(p_, {X(x) + rr, Y(y) + rr, rr, 1, 1});
    gfx_circle(p_, {X(x + w) - rr - 1, Y(y) + rr, rr, 1, 1});
    gfx_circle(p_, {X(x) + rr, Y(y + h) - rr - 1, rr, 1, 1});
    gfx_circle(p_, {X(x + w) - rr - 1, Y(y + h) - rr - 1, rr, 1, 1});
}

void Panel::set_engraving_font(double n) {
    gfx_setfont(p_, {2, panelString(PanelString::kFutura), std::max(6.0, n * sc.value)});
}

void Panel::set_ui_font(double n, bool bold) {
    gfx_setfont(p_, {4, panelString(PanelString::kArial), std::max(6.0, n * u.value * sc.value), bold ? kBold : 0});
}

void Panel::set_back_label_font(double n) {
    gfx_setfont(p_, {3, panelString(PanelString::kArial), std::max(6.0, n * sc.value)});
}

void Panel::set_bar_title_font() {
    gfx_setfont(p_, {5, panelString(PanelString::kFutura), std::max(6.0, 15 * sc.value), kBold});
}

void Panel::gold(double a) { gfx_set(p_, {212.0 / 255, 168.0 / 255, 108.0 / 255, a}); }

void Panel::amber(double a) { gfx_set(p_, {1, 0.62, 0.16, a}); }

}  // namespace korvante
