#pragma once
// The compiled pitch effect program.
#include <memory>

#include "runtime/program.h"

class KORVANTE_Program final : public jsfx::Program {
public:
    KORVANTE_Program();

    void sectionInit() override;
    void sectionSlider() override;
    void sectionBlock() override;
    void sectionSample() override;
    double sectionGfx() override;
    void sectionSerialize() override;
    void resetVariables() override;
    double* lookup(std::string_view name) override;
    int enumerate(EnumerateCallback callback, void* user) override;

    // Named variables (sorted table in the .cpp). Slider copies taken at every block.
    jsfx::Var eng, mode, octv, on_, pitch, step;
};

namespace korvante {
std::unique_ptr<jsfx::Program> createProgram();
}
