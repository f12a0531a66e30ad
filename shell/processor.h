#pragma once
// The audio processor component: buses, set-up, and process, which turns the host's parameter
// changes, transport and audio into runs of the program.
//
// Threads: initialize, terminate, setupProcessing, setActive, setBusArrangements, connect and the
// state calls run on the host's main (set-up) thread; process on the audio thread; getLatencySamples,
// getTailSamples and setProcessing on any thread. Each entry point names its thread (thread_role.h). process allocates nothing once
// setupProcessing has sized its buffers (the event lists are sized when the processor is made; a block
// carrying more drops the rest and counts them), and takes the program mutex only with the audio
// try-lock.
#include <memory>
#include <string>
#include <vector>

#include "shell/api.h"
#include "shell/bypass_crossfade.h"
#include "shell/held_param_changes.h"
#include "shell/module_info.h"
#include "shell/shared.h"
#include "shell/slider_param.h"
#include "shell/thread_role.h"

namespace jsfx::vst3 {

struct ParamEvent {
    std::int32_t offset;
    std::int32_t id;
    double value;
};
static_assert(sizeof(ParamEvent) == 16);

class Processor final : public api::Object<Processor, api::IComponent, api::IAudioProcessor,
                                           api::IConnectionPoint, api::IProcessContextRequirements> {
public:
    explicit Processor(const ModuleInfo& info);
    ~Processor() override;

    // IPluginBase
    api::tresult VST3_API initialize(api::FUnknown* context) override;
    api::tresult VST3_API terminate() override;
    // IComponent
    api::tresult VST3_API getControllerClassId(api::TUID classId) override;
    api::tresult VST3_API setIoMode(api::IoMode mode) override;
    api::int32 VST3_API getBusCount(api::MediaType type, api::BusDirection dir) override;
    api::tresult VST3_API getBusInfo(api::MediaType type, api::BusDirection dir, api::int32 index,
                                     api::BusInfo& bus) override;
    api::tresult VST3_API getRoutingInfo(api::RoutingInfo& inInfo, api::RoutingInfo& outInfo) override;
    api::tresult VST3_API activateBus(api::MediaType type, api::BusDirection dir, api::int32 index,
                                      api::TBool state) override;
    api::tresult VST3_API setActive(api::TBool state) override;
    // The component state (processor_state.cpp).
    api::tresult VST3_API setState(api::IBStream* state) override;
    api::tresult VST3_API getState(api::IBStream* state) override;
    // IAudioProcessor
    api::tresult VST3_API setBusArrangements(api::SpeakerArrangement* inputs, api::int32 numIns,
                                             api::SpeakerArrangement* outputs, api::int32 numOuts) override;
    api::tresult VST3_API getBusArrangement(api::BusDirection dir, api::int32 index,
                                            api::SpeakerArrangement& arr) override;
    api::tresult VST3_API canProcessSampleSize(api::int32 symbolicSampleSize) override;
    api::uint32 VST3_API getLatencySamples() override;
    api::tresult VST3_API setupProcessing(api::ProcessSetup& setup) override;
    api::tresult VST3_API setProcessing(api::TBool state) override;
    api::tresult VST3_API process(api::ProcessData& data) override;
    api::uint32 VST3_API getTailSamples() override;
    // IConnectionPoint
    api::tresult VST3_API connect(api::IConnectionPoint* other) override;
    api::tresult VST3_API disconnect(api::IConnectionPoint* other) override;
    api::tresult VST3_API notify(api::IMessage* message) override;
    // IProcessContextRequirements
    api::uint32 VST3_API getProcessContextRequirements() override { return 0; }

    const std::shared_ptr<Shared>& shared() const noexcept { return shared_; }
    bool bypassed() const noexcept { return bypassed_.load(std::memory_order_relaxed); }
    // Parameter points and MIDI events dropped because a block carried more than the lists hold.
    std::uint64_t droppedEvents() const noexcept { return droppedEvents_.load(std::memory_order_relaxed); }

private:
    struct Bus {
        std::string name;
        api::MediaType mediaType;
        api::BusDirection direction;
        api::BusType busType;
        api::int32 channelCount;
        api::SpeakerArrangement arrangement;
        api::uint32 flags;
        bool active;
    };

    void declareBuses();
    std::vector<Bus>& busList(api::MediaType type, api::BusDirection dir);
    void collectParamEvents(api::ProcessData& data);
    void applyParamEvent(ProgramRunner& runner, const ParamEvent& e);
    void silenceBusyBlock(api::ProcessData& data);
    template <class Sample>
    void processFrames(ProgramRunner& runner, api::ProcessData& data, int start, int end);
    void publishLatency(ProgramRunner& runner);
    void countDropped() noexcept { droppedEvents_.fetch_add(1, std::memory_order_relaxed); }

    const ModuleInfo& info_;
    const ProgramDescriptor& descriptor_;
    api::Ptr<api::FUnknown> hostContext_;
    api::Ptr<api::IConnectionPoint> peer_;
    std::vector<Bus> audioInputs_, audioOutputs_, eventInputs_, eventOutputs_;

    std::shared_ptr<Shared> shared_;
    std::vector<SliderParam> sliderParams_;
    double sampleRate_ = 48000.0;
    int maxBlock_ = 1024;
    std::vector<std::vector<double>> inputScratch_, outputScratch_;
    std::vector<const double*> inputPtrs_;
    std::vector<double*> outputPtrs_;
    std::vector<ParamEvent> paramEvents_, paramSortScratch_;
    std::vector<MidiEvent> midiInScratch_, midiOutScratch_;
    // Written by the audio thread and by setState, read by getState, setActive and bypassed().
    std::atomic<bool> bypassed_{false};
    BypassCrossfade bypass_;
    HeldParamChanges heldChanges_;
    // Counts setState calls; a restore counts itself before it takes the program mutex, so a block
    // that finds the program busy with it sees the new count.
    std::atomic<std::uint32_t> restores_{0};
    std::atomic<std::uint64_t> droppedEvents_{0};
    ThreadRoles roles_;  // each entry point's thread, checked in debug builds
};

}  // namespace jsfx::vst3
