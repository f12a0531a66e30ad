// The frame order of the drawing section, panel coordinates, the skin images and the plate.
#include "effect/panel/panel.h"

#include <algorithm>
#include <cmath>

#include "effect/program/korvante_program.h"
#include "gfx/gfx_builtins.h"
#include "gfx/text/text_builtins.h"
#include "runtime/builtins.h"

namespace korvante {

using namespace jsfx::builtin;

namespace {

// Image slots of the skin, loaded from the effect's four file declarations in this order.
constexpr double kPlateSlot = 10, kPartsSlot = 11, kBackSlot = 12, kBackPartsSlot = 13;

}  // namespace

void Panel::init() {
    // The panel draws at the window's pixel density.
    p_.b.gfx_ext_retina = 1;
    help_on = 1;
    const jsfx::StringTable& strings = p_.strings;
    named_.lab = strings.namedNumber("lab");
    named_.cutv = strings.namedNumber("cutv");
    named_.ls_ver = strings.namedNumber("ls_ver");
    named_.w1 = strings.namedNumber("w1");
    named_.w2 = strings.namedNumber("w2");
    const char* const lines[] = {"fs0", "fs1", "fs2", "fs3"};
    for (int i = 0; i < 4; ++i) named_.fs[i] = strings.namedNumber(lines[i]);
    strcpy(p_, named_.ls_ver, panelString(PanelString::kVersion));
    // Knob centres and the pressed footswitch cap's size, shared by drawing and input.
    dcx = 254.5;
    dcy = 311;
    ocx = 254.5;
    ocy = 481;
    fd_w = 37.8;
    presets_init();
}

void Panel::frame() {
    input_preamble();
    sync_user_bank();
    place_panel();
    load_skin();
    draw_plate();
    draw_engravings();
    build_glyph_table();
    draw_tuner();
    draw_controls();
    draw_status();
    draw_footswitch();
    draw_back_cover();
    input_stage();
    draw_bars();
    draw_overlay();
    run_name_dialog();
}

// The panel keeps its 512 x 768 aspect ratio, fits the window and is centred in it.
void Panel::place_panel() {
    const double w = p_.b.gfx_w.value, h = p_.b.gfx_h.value;
    sc = std::min(h / 768, w / 512);
    ox = std::floor((w - 512 * sc.value) / 2);
    oy = std::floor((h - 768 * sc.value) / 2);
    u = 4.0 / 3.0;
}

// One attempt for the life of the program object; a failed load is not retried.
void Panel::load_skin() {
    if (img_state.value != 0) return;
    const bool plate = gfx_loadimg(p_, kPlateSlot, 0) == kPlateSlot;
    const bool parts = gfx_loadimg(p_, kPartsSlot, 1) == kPartsSlot;
    const bool back = gfx_loadimg(p_, kBackSlot, 2) == kBackSlot;
    const bool backParts = gfx_loadimg(p_, kBackPartsSlot, 3) == kBackPartsSlot;
    img_state = plate && parts ? 1 : -1;
    back_img = back && backParts ? 1 : 0;
}

void Panel::draw_plate() {
    gfx_set(p_, {0.07, 0.06, 0.05, 1});
    gfx_rect(p_, {0, 0, p_.b.gfx_w.value, p_.b.gfx_h.value});
    if (img_state.value > 0) {
        p_.b.gfx_a = 1;
        p_.b.gfx_mode = 0;
        gfx_blit(p_, {kPlateSlot, 1, 0, 0, 0, 1024, 1536, ox.value, oy.value, 512 * sc.value, 768 * sc.value});
        return;
    }
    gfx_set(p_, {0.8, 0.7, 0.5, 1});
    p_.b.gfx_x = 20;
    p_.b.gfx_y = 20;
    gfx_drawstr(p_, {panelString(PanelString::kMissingSkin)});
}

// Steps that later features fill.
void Panel::draw_back_cover() {}
// The name dialog comes later; a preset named this frame is stored at its end.
void Panel::run_name_dialog() { store_named_preset(); }

}  // namespace korvante
