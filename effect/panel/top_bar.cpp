// The top bar's buttons: A and B, Copy, the preset field with its arrows, and Save; their drawing
// and their clicks.
#include <algorithm>
#include <string>

#include "effect/panel/factory_presets.h"
#include "effect/panel/panel.h"
#include "effect/panel/preset_tables.h"
#include "effect/program/korvante_program.h"
#include "gfx/gfx_builtins.h"
#include "gfx/text/text_builtins.h"

namespace korvante {

using namespace jsfx::builtin;
using namespace presets;

namespace {

struct Colour {
    double r, g, b;
};
constexpr Colour kGroup{34, 35, 40}, kActive{62, 64, 70}, kButton{48, 50, 56}, kField{40, 42, 48};
constexpr Colour kGold{236, 200, 112}, kGrey{140, 144, 152}, kLight{214, 216, 220};

// The A/B group's left edge is in panel units; everything else in the bar in overlay units.
constexpr double kGroupX = 110;

}  // namespace

double Panel::text(std::string_view s) {
    if (std::string* scratch = p_.strings.write(named_.pn)) scratch->assign(s);
    return named_.pn;
}

std::string Panel::preset_field_text() const {
    const double current = preset_current.value;
    if (current >= kFactoryBase && current < kFactoryBase + kFactoryPresetCount)
        return std::string(factoryPresets()[static_cast<std::size_t>(current - kFactoryBase)].name);
    if (current >= kFirstUser && current < kFirstUser + kUsers)
        return user_display_name(static_cast<int>(current) - kFirstUser);
    return "No preset";
}

void Panel::draw_top_bar_buttons() {
    const double U = u.value;
    auto colour = [this](Colour c) { gfx_set(p_, {c.r / 255, c.g / 255, c.b / 255, 1}); };
    const bool b = ab_active.value == kSlotB;

    // A and B.
    colour(kGroup);
    rounded_rect(kGroupX, 7 * U, 46 * U, 20 * U, 10 * U);
    colour(kActive);
    rounded_rect(kGroupX + 2 * U + (b ? 23 * U : 0), 9 * U, 19 * U, 16 * U, 8 * U);
    set_ui_font(9, true);
    colour(b ? kGrey : kGold);
    text_centred(text("A"), kGroupX + 11.5 * U, 17 * U);
    colour(b ? kGold : kGrey);
    text_centred(text("B"), kGroupX + 34.5 * U, 17 * U);

    // Copy to the other side.
    colour(kButton);
    rounded_rect(133 * U, 7 * U, 64 * U, 20 * U, 10 * U);
    set_ui_font(8.5, true);
    colour(kGold);
    text_centred(text(b ? "Copy to A" : "Copy to B"), 165 * U, 17 * U);

    // The preset field: arrows, the name, the menu mark.
    colour(kField);
    rounded_rect(201.5 * U, 7 * U, 123 * U, 20 * U, 6 * U);
    set_ui_font(12, true);
    colour(kGrey);
    text_centred(text("\u2039"), 211.5 * U, 17 * U - 1);
    text_centred(text("\u203a"), 314.5 * U, 17 * U - 1);
    gfx_triangle(p_, {X(294.5 * U), Y(15.5 * U), X(300.5 * U), Y(15.5 * U), X(297.5 * U), Y(19.5 * U)});
    set_ui_font(9, true);
    colour(kLight);
    const double name = text(preset_field_text());
    double w = 0, h = 0;
    gfx_measurestr(p_, name, w, h);
    const double available = (123 * U - 58 * U) * sc.value;
    if (w > available && w > 0)
        gfx_setfont(p_, {4, panelString(PanelString::kArial), std::max(6.0, 9 * U * sc.value * available / w), 98.0});
    text_centred(name, 259 * U, 17 * U);

    // Save.
    colour(kButton);
    rounded_rect(329 * U, 7 * U, 46 * U, 20 * U, 10 * U);
    set_ui_font(9, true);
    colour(kGold);
    text_centred(text("Save"), 352 * U, 17 * U);
}

void Panel::top_bar_press() {
    const double U = u.value;
    if (hit_rect(12, 0, 92, 34 * U)) {
        open_about();
    } else if (hit_rect(kGroupX, 7 * U, 46 * U, 20 * U)) {
        // Either button moves to the other side.
        ab_switch(ab_active.value == kSlotB ? kSlotA : kSlotB);
    } else if (hit_rect(133 * U, 7 * U, 64 * U, 20 * U)) {
        ab_copy();
    } else if (hit_rect(201.5 * U, 7 * U, 20 * U, 20 * U)) {
        preset_arrow(-1);
    } else if (hit_rect(304.5 * U, 7 * U, 20 * U, 20 * U)) {
        preset_arrow(+1);
    } else if (hit_rect(201.5 * U, 7 * U, 123 * U, 20 * U)) {
        preset_menu_open();
    } else if (hit_rect(329 * U, 7 * U, 46 * U, 20 * U)) {
        const double current = preset_current.value;
        if (current >= kFirstUser && current < kFirstUser + kUsers) pm_open = 2;
        else save_as_new();
    }
}

}  // namespace korvante
