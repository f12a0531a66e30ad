// Draws docs/panel.png: the effect program's own panel at the editor's size of 460 × 690, in its
// default state with the tuner reading an A2 in tune.
//
//   korvante_panel_picture <output.png>
#include <cstdio>
#include <memory>

#include "effect/program/korvante_program.h"
#include "effect/program/sliders.h"
#include "gfx/frame_driver.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    auto program = std::make_unique<KORVANTE_Program>();
    program->b.srate = 48000;
    program->b.num_ch = 2;
    program->sectionInit();
    for (const jsfx::SliderDescriptor& s : korvante::descriptor().sliderSpan()) program->slider(s.index).value = s.defaultValue;
    *program->lookup("left.tun_on") = 1;
    *program->lookup("left.tun_f") = 110;
    *program->lookup("rr") = 1;  // the sound side's pitch ratio at Pitch 0
    jsfx::FrameDriver driver(*program, 460, 690);
    driver.frame();
    if (!driver.writePng(argv[1])) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
