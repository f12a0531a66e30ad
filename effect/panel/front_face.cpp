// The front face: engravings, tuner display, controls, status display, footswitch, bars.
#include "effect/panel/panel.h"

#include "effect/program/korvante_program.h"

namespace korvante {

void Panel::draw_engravings() {}
void Panel::build_glyph_table() {}
void Panel::draw_tuner() {}
void Panel::draw_controls() {}
void Panel::draw_status() {}
void Panel::draw_footswitch() {}
void Panel::draw_bars() {}

}  // namespace korvante
