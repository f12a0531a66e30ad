// The status display right of the tuner: one dot-matrix line per sounding harmony voice ("V1(+4)"),
// then the mix when below 100 % and the stereo spread ("80% S", or "S" alone), centred vertically.
#include <cmath>

#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"
#include "runtime/builtins.h"
#include "runtime/shared_variable.h"

namespace korvante {

using namespace jsfx::builtin;
using jsfx::readShared;

void Panel::draw_status() {
    int lines = 0;
    const bool harmony = readShared(p_.slider(10)) > 0.5;
    if (harmony) {
        for (int v = 1; v <= 3; ++v) {
            fs_v = std::floor(readShared(p_.slider(12 + v)) + 0.5);
            if (fs_v.value == 0) continue;
            const PanelString format = fs_v.value > 0 ? PanelString::kVoiceUp : PanelString::kVoiceDown;
            sprintf(p_, {named_.fs[lines++], panelString(format), static_cast<double>(v), fs_v.value});
        }
    }
    const double mix = std::floor(readShared(p_.slider(9)) + 0.5);
    fs_m = mix < 100 ? 1 : 0;
    fs_s = harmony && readShared(p_.slider(17)) > 0.5 ? 1 : 0;
    if (fs_m.value != 0) {
        const PanelString format = fs_s.value != 0 ? PanelString::kMixSpread : PanelString::kMixOnly;
        sprintf(p_, {named_.fs[lines++], panelString(format), mix});
    } else if (fs_s.value != 0) {
        strcpy(p_, named_.fs[lines++], panelString(PanelString::kSpreadOnly));
    }
    fs_n = lines;
    if (lines == 0) return;
    fs_y = 198 - 4.5 * lines;
    for (int k = 0; k < lines; ++k) dot_text(named_.fs[k], 323, fs_y.value + 9 * k, 1, 2);
}

}  // namespace korvante
