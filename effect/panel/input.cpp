// The input pipeline every panel face shares.
#include "effect/panel/panel.h"

#include "effect/program/korvante_program.h"

namespace korvante {

void Panel::input_preamble() {}
void Panel::input_stage() {}

}  // namespace korvante
