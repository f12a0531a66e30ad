// The front face's engravings and its footswitch: the title letters, the jack labels, OPEN, the
// effect-on overlay and the pressed cap while the footswitch is held.
#include "effect/panel/panel.h"

#include "effect/program/korvante_program.h"
#include "gfx/gfx_builtins.h"
#include "runtime/shared_variable.h"

namespace korvante {

using namespace jsfx::builtin;

namespace {

constexpr double kPartsSlot = 11;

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

// The held footswitch sinks: a wider shadow, the smaller pressed cap, a shade over it.
void Panel::draw_footswitch() {
    const bool on = jsfx::truth(jsfx::readShared(p_.slider(6)));
    if (on) sprite(kPartsSlot, 255.5, 618, 0, 0, 200, 200, 0, 0);
    if (foot_down.value == 0) return;
    const double s = sc.value, half = fd_w.value / 2;
    gfx_set(p_, {0, 0, 0, 0.25});
    dot(255.5, 618.5, 21.5);
    p_.b.gfx_a = 1;
    p_.b.gfx_mode = 0;
    gfx_blit(p_, {kPartsSlot, 1, 0, on ? 200.0 : 290.0, 460, 84, 84, X(255.5 - half), Y(619 - half),
                  fd_w.value * s, fd_w.value * s});
    gfx_set(p_, {0, 0, 0, 0.2});
    dot(255.5, 619, half);
}

}  // namespace korvante
