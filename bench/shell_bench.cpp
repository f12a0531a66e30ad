// The shell's own cost per sample: an empty program behind the processor, 32- and 64-bit samples,
// with and without parameter changes in every block.
#include <benchmark/benchmark.h>

#include <vector>

#include "shell/processor.h"
#include "vst3/parameter_changes_object.h"

namespace {

using namespace jsfx;
using namespace jsfx::vst3;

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

const SliderDescriptor kSliders[] = {{1, "", 0, 0, 1, 0, "", nullptr, "A", 1}, {2, "", 0, 0, 1, 0, "", nullptr, "B", 1}};
const ProgramDescriptor& descriptor() {
    static const ProgramDescriptor d{"empty", 2, 2, 1, 1, 1, kSliders, 2, false, "", 1024, false, false};
    return d;
}
const ModuleInfo& emptyModule() {
    static const ModuleInfo info{::vst3abi::makeUid(1, 1, 1, 1), ::vst3abi::makeUid(2, 2, 2, 2), &descriptor,
                                 [] { return std::unique_ptr<Program>(new EmptyProgram); }, "0", "Empty", "Fx"};
    return info;
}

template <class Sample>
void processBlocks(benchmark::State& state) {
    constexpr int kBlock = 512;
    const bool withChanges = state.range(0) != 0;
    auto processor = api::Ptr<Processor>::adopt(new Processor(emptyModule()));
    processor->initialize(nullptr);
    const bool is64 = std::is_same_v<Sample, double>;
    api::ProcessSetup setup{api::kRealtime, is64 ? api::kSample64 : api::kSample32, kBlock, 48000};
    processor->setupProcessing(setup);
    processor->setActive(true);
    std::vector<std::vector<Sample>> in(2, std::vector<Sample>(kBlock, Sample(0.1))), out = in;
    Sample* inPtrs[2] = {in[0].data(), in[1].data()};
    Sample* outPtrs[2] = {out[0].data(), out[1].data()};
    api::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    if constexpr (is64) {
        inBus.channelBuffers64 = inPtrs;
        outBus.channelBuffers64 = outPtrs;
    } else {
        inBus.channelBuffers32 = inPtrs;
        outBus.channelBuffers32 = outPtrs;
    }
    auto changes = api::Ptr<api::ParameterChanges>::adopt(new api::ParameterChanges);
    api::ProcessData data{};
    data.symbolicSampleSize = is64 ? api::kSample64 : api::kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes.get();
    // Four points per block on two parameters: the block is split into five runs.
    if (withChanges) {
        changes->add(1, 64, 0.25);
        changes->add(1, 256, 0.5);
        changes->add(2, 128, 0.75);
        changes->add(2, 384, 1.0);
    }
    // Each parameter ends a block at another value than it starts the next with, so every point is
    // a real change.
    for (auto _ : state) {
        processor->process(data);
        benchmark::DoNotOptimize(out[0][0]);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBlock), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(processBlocks<float>)->Name("shell/float32")->Arg(0)->Arg(1);
BENCHMARK(processBlocks<double>)->Name("shell/float64")->Arg(0)->Arg(1);
