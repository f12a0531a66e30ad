#pragma once
// Programs with sliders and a serialize section, for the state, snapshot and controller tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/builtins.h"
#include "runtime/program.h"
#include "shell/module_info.h"
#include "shell/processor.h"

namespace jsfx::vst3::test {

// Serializes `level` and, unless "ser_quick" is set, memory slots 0..3 and `extraSlots` more from
// slot 16. Counts its init and slider sections; `onSerialize` runs inside the serialize section.
class StateProgram final : public Program {
public:
    explicit StateProgram(bool declaresSerQuick) : Program({}, {}, 0, 1 << 17), declaresSerQuick_(declaresSerQuick) {}

    Var level{0};
    double serQuick = 0;
    std::vector<double> serQuickSeen;  // ser_quick's value at every serialize run
    int initRuns = 0;
    int sliderRuns = 0;
    int extraSlots = 0;
    std::function<void()> onSerialize;
    static inline double latency = 0;

    void sectionInit() override {
        ++initRuns;
        b.pdc_delay = latency;
    }
    void sectionSlider() override { ++sliderRuns; }
    void sectionBlock() override {}
    void sectionSample() override {}
    double sectionGfx() override { return 0; }
    void sectionSerialize() override {
        serQuickSeen.push_back(serQuick);
        if (onSerialize) onSerialize();
        builtin::file_var(*this, 0, level.value);
        if (serQuick == 0) {
            builtin::file_mem(*this, 0, 0, 4);
            if (extraSlots > 0) builtin::file_mem(*this, 0, 16, extraSlots);
        }
    }
    void resetVariables() override { level = 0; }
    double* lookup(std::string_view name) override {
        if (declaresSerQuick_ && name == "ser_quick") return &serQuick;
        return Program::lookup(name);
    }
    int enumerate(EnumerateCallback, void*) override { return 0; }

private:
    bool declaresSerQuick_;
};

// Slider 3 has no title; slider 2 is a list.
inline const SliderDescriptor kStateSliders[] = {
    {1, "", 2, 0, 10, 0, "", nullptr, "Gain (dB)", 1},
    {2, "", 0, 0, 1, 1, "", "Off\tOn", "Mode", 1},
    {3, "", 5, 0, 10, 1, "", nullptr, "", 1},
};

inline const ProgramDescriptor& stateDescriptor() {
    static const ProgramDescriptor d{"State test v2 (probe)", 2, 2, 300, 200, 30, kStateSliders, 3,
                                     true, "", 1 << 17, false, false};
    return d;
}

// The same sliders in a descriptor that declares no serialize section.
inline const ProgramDescriptor& unflaggedStateDescriptor() {
    static const ProgramDescriptor d{"State test", 2, 2, 300, 200, 30, kStateSliders, 3,
                                     false, "", 1 << 17, false, false};
    return d;
}

inline const ProgramDescriptor& emptyDescriptor() {
    static const ProgramDescriptor d{"", 2, 2, 0, 0, 30, nullptr, 0, false, "", 1024, false, false};
    return d;
}

// A program with no sliders whose serialize section writes nothing.
class EmptyProgram final : public Program {
public:
    EmptyProgram() : Program({}, {}, 0, 1024) {}
    void sectionInit() override {}
    void sectionSlider() override {}
    void sectionBlock() override {}
    void sectionSample() override {}
    double sectionGfx() override { return 0; }
    void sectionSerialize() override {}
    void resetVariables() override {}
    int enumerate(EnumerateCallback, void*) override { return 0; }
};

inline const ModuleInfo& stateModule() {
    static const ModuleInfo info{::vst3abi::makeUid(11, 2, 3, 4), ::vst3abi::makeUid(11, 6, 7, 8), &stateDescriptor,
                                 [] { return std::unique_ptr<Program>(new StateProgram(true)); }, "0.0.1", "State",
                                 "Fx"};
    return info;
}

// The same program without a "ser_quick" variable.
inline const ModuleInfo& plainStateModule() {
    static const ModuleInfo info{::vst3abi::makeUid(12, 2, 3, 4), ::vst3abi::makeUid(12, 6, 7, 8), &stateDescriptor,
                                 [] { return std::unique_ptr<Program>(new StateProgram(false)); }, "0.0.1",
                                 "State", "Fx"};
    return info;
}

inline const ModuleInfo& unflaggedStateModule() {
    static const ModuleInfo info{::vst3abi::makeUid(14, 2, 3, 4), ::vst3abi::makeUid(14, 6, 7, 8),
                                 &unflaggedStateDescriptor,
                                 [] { return std::unique_ptr<Program>(new StateProgram(true)); }, "0.0.1", "State",
                                 "Fx"};
    return info;
}

inline const ModuleInfo& emptyModule() {
    static const ModuleInfo info{::vst3abi::makeUid(13, 2, 3, 4), ::vst3abi::makeUid(13, 6, 7, 8), &emptyDescriptor,
                                 [] { return std::unique_ptr<Program>(new EmptyProgram); }, "0.0.1", "Empty", "Fx"};
    return info;
}

inline StateProgram& stateProgram(Processor& processor) {
    return static_cast<StateProgram&>(processor.shared()->unlockedProgram());
}

}  // namespace jsfx::vst3::test
