// The front face's engravings and its footswitch: the title letters, the jack labels, OPEN, the
// effect-on overlay and the pressed cap while the footswitch is held.
#include "effect/panel/panel.h"

#include "effect/panel/skin.h"
#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "gfx/gfx_builtins.h"

namespace korvante {

using namespace jsfx::builtin;

namespace {

// The pressed cap's pictures in the Parts sheet, effect on and off.
constexpr layout::Region kCapOn{200, 460, 84, 84}, kCapOff{290, 460, 84, 84};

}  // namespace

void Panel::draw_engravings() {
    set_engraving_font(21);
    gold(0.95);
    for (int i = 0; i < 8; ++i)
        text_centred(panelString(static_cast<PanelString>(static_cast<int>(PanelString::kTitleK) + i)),
                     156 + 28.86 * i, 153.5);
    set_engraving_font(12);
    text_centred(panelString(PanelString::kIn), 114, 252);
    text_centred(panelString(PanelString::kOut), 391, 252);
    set_engraving_font(11);
    gold(0.9);
    text_centred(panelString(PanelString::kOpen), 373, 662.5);
}

// With the effect on, its overlay lights the LED and the switch. The held footswitch sinks: a wider
// shadow, the smaller pressed cap a unit lower, a shade over it.
void Panel::draw_footswitch() {
    const layout::Control& sw = layout::control(layout::Front::footswitch);
    const bool on = switch_on(sw);
    const double cx = sw.centre.x, cy = sw.centre.y;
    if (on) sprite(skin::kPartsSlot, cx, cy, sw.spriteOn.x, sw.spriteOn.y, sw.spriteOn.w, sw.spriteOn.h, 0, skin::kCopy);
    if (foot_down.value == 0) return;
    const double s = sc.value, half = fd_w.value / 2;
    const layout::Region& cap = on ? kCapOn : kCapOff;
    gfx_set(p_, {0, 0, 0, 0.25});
    dot(cx, cy + 0.5, 21.5);
    p_.b.gfx_a = 1;
    p_.b.gfx_mode = skin::kCopy;
    gfx_blit(p_, {skin::kPartsSlot, 1, 0, cap.x, cap.y, cap.w, cap.h, X(cx - half), Y(cy + 1 - half),
                  fd_w.value * s, fd_w.value * s});
    gfx_set(p_, {0, 0, 0, 0.2});
    dot(cx, cy + 1, half);
}

}  // namespace korvante
