#pragma once
// A program with empty sections and a memory of a chosen size, for tests of built-in functions.
// Sections can be given behaviour through the hooks.
#include <cstdint>
#include <functional>
#include <span>

#include "runtime/program.h"

namespace jsfx::test {

class TestProgram : public Program {
public:
    explicit TestProgram(std::int64_t memorySize) : Program({}, {}, 0, memorySize) {}
    TestProgram(std::int64_t memorySize, std::span<const LiteralString> literals,
                std::span<const char* const> namedStrings)
        : Program(literals, namedStrings, 0, memorySize) {}

    std::function<void()> onInit, onSlider, onBlock, onSample, onSerialize;
    std::function<double()> onGfx;

    void sectionInit() override { run(onInit); }
    void sectionSlider() override { run(onSlider); }
    void sectionBlock() override { run(onBlock); }
    void sectionSample() override { run(onSample); }
    double sectionGfx() override { return onGfx ? onGfx() : 0.0; }
    void sectionSerialize() override { run(onSerialize); }
    void resetVariables() override {}
    int enumerate(EnumerateCallback, void*) override { return 0; }

private:
    static void run(const std::function<void()>& hook) {
        if (hook) hook();
    }
};

}  // namespace jsfx::test
