// The harmonizer's planning of a channel's voices, once per block.
#include "effect/sound/dsp_math.h"
#include "effect/sound/korvante_program.h"

// Sets the channel's bin limits: the peak search covers the main shift and, in OCT mode, the octave;
// the analysis reaches three bins further. The voices join these limits with the harmonizer.
void KORVANTE_Program::voice_plan(Channel& c) {
    c.kps = jsfx::truth(oct_on) ? std::max(double(kp), double(kp2)) : double(kp);
    c.ka = std::min(c.kps + 3.0, double(sz.k));
}
