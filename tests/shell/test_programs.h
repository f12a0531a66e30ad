#pragma once
// Small programs bound to the generic shell in tests, and a harness that drives a processor the way
// a host does.
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/program.h"
#include "shell/processor.h"
#include "vst3/parameter_changes_object.h"

namespace jsfx::vst3::test {

// Writes slider 1 to both outputs and records the length and slider value of every run. Its init
// section sets the latency and tail that the test asks for.
class ProbeProgram final : public Program {
public:
    struct Run {
        int frames;
        double slider1;
    };
    static inline double latency = 0;
    static inline double tail = 0;
    static inline bool passThrough = false;

    ProbeProgram() : Program({}, {}, 0, 1024) {}
    std::vector<Run> runs;
    int sliderRuns = 0;

    void sectionInit() override {
        b.pdc_delay = latency;
        b.ext_tail_size = tail;
        b.ext_nodenorm = 1;
        runs.reserve(4096);
    }
    void sectionSlider() override { ++sliderRuns; }
    void sectionBlock() override { runs.push_back({static_cast<int>(b.samplesblock.value), slider(1).value}); }
    void sectionSample() override {
        if (!passThrough) spl[0] = spl[1] = slider(1);
    }
    double sectionGfx() override { return 0; }
    void sectionSerialize() override {}
    void resetVariables() override {}
    int enumerate(EnumerateCallback, void*) override { return 0; }
};

inline const SliderDescriptor kProbeSliders[] = {
    {1, "", 0, 0, 10, 1, "", nullptr, "Level", 1},
};

inline const ProgramDescriptor& probeDescriptor() {
    static const ProgramDescriptor d{"probe", 2, 2, 100, 100, 30, kProbeSliders, 1, false, "", 1024, false, false};
    return d;
}

inline const ModuleInfo& probeModule() {
    static const ModuleInfo info{::vst3abi::makeUid(1, 2, 3, 4), ::vst3abi::makeUid(5, 6, 7, 8), &probeDescriptor,
                                 [] { return std::unique_ptr<Program>(new ProbeProgram); }, "0.0.1", "Probe", "Fx"};
    return info;
}

// Drives one processor: set-up, activation and process calls with 32- or 64-bit buffers.
template <class Sample>
class Harness {
public:
    explicit Harness(int maxBlock = 1024, double rate = 48000, const ModuleInfo& info = probeModule())
        : processor(api::Ptr<Processor>::adopt(new Processor(info))) {
        processor->initialize(nullptr);
        api::ProcessSetup setup{api::kRealtime, std::is_same_v<Sample, double> ? api::kSample64 : api::kSample32,
                                maxBlock, rate};
        processor->setupProcessing(setup);
        processor->setActive(true);
        changes = api::Ptr<api::ParameterChanges>::adopt(new api::ParameterChanges);
    }
    ProbeProgram& program() { return static_cast<ProbeProgram&>(processor->shared()->unlockedProgram()); }

    // Processes `frames` of `input` (both channels), returning the output's two channels.
    std::vector<std::vector<Sample>> process(const std::vector<Sample>& input, int frames) {
        in.assign(2, input);
        for (auto& c : in) c.resize(static_cast<std::size_t>(frames));
        out.assign(2, std::vector<Sample>(static_cast<std::size_t>(frames), Sample(-9)));
        Sample* inPtrs[2] = {in[0].data(), in[1].data()};
        Sample* outPtrs[2] = {out[0].data(), out[1].data()};
        api::AudioBusBuffers inBus{};
        api::AudioBusBuffers outBus{};
        inBus.numChannels = outBus.numChannels = 2;
        setBuffers(inBus, inPtrs);
        setBuffers(outBus, outPtrs);
        api::ProcessData data{};
        data.symbolicSampleSize = std::is_same_v<Sample, double> ? api::kSample64 : api::kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes.get();
        result = processor->process(data);
        changes->clear();
        return out;
    }

    api::Ptr<Processor> processor;
    api::Ptr<api::ParameterChanges> changes;
    std::vector<std::vector<Sample>> in, out;
    api::tresult result = api::kResultOk;

private:
    static void setBuffers(api::AudioBusBuffers& bus, Sample** ptrs) {
        if constexpr (std::is_same_v<Sample, double>) bus.channelBuffers64 = ptrs;
        else bus.channelBuffers32 = ptrs;
    }
};

}  // namespace jsfx::vst3::test
