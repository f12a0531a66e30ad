#pragma once
// The plug-in as a host holds it: the factory from the module's GetPluginFactory entry point (linked
// into the fuzz program rather than loaded, so that its code is instrumented), the first audio
// module class created and initialised, its controller created from the class id it names,
// initialised and connected, then both set up for processing and active.
#include <string>
#include <string_view>

#include "host/host_context.h"
#include "shell/controller.h"
#include "shell/processor.h"
#include "vst3/audio_processor.h"
#include "vst3/component.h"
#include "vst3/edit_controller.h"
#include "vst3/object.h"

namespace korvante::fuzz {

class PluginInstance {
public:
    static constexpr int kBlockFrames = 64;
    static constexpr double kSampleRate = 48000.0;

    PluginInstance();
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    vst3abi::IComponent& component() { return *component_.get(); }
    vst3abi::IAudioProcessor& processor() { return *processor_.get(); }
    vst3abi::IEditController& controller() { return *controller_.get(); }
    // The shell's classes behind the interfaces, for what an editor does (panel gestures).
    jsfx::vst3::Processor& shellProcessor() { return static_cast<jsfx::vst3::Processor&>(*component_.get()); }
    jsfx::vst3::Controller& shellController() { return static_cast<jsfx::vst3::Controller&>(*controller_.get()); }

    // setState / setComponentState with the bytes, through a memory stream as hosts hand them.
    vst3abi::tresult setProcessorState(std::string_view bytes);
    vst3abi::tresult setControllerComponentState(std::string_view bytes);
    vst3abi::tresult setControllerState(std::string_view bytes);
    std::string processorState();

    // One block of kBlockFrames frames of a quiet tone, with one parameter change when `id` is not
    // negative; every output sample must be finite.
    void processBlock(long long id = -1, double normalized = 0.0);

private:
    vst3abi::Ptr<korvante::host::HostApplication> host_;
    vst3abi::Ptr<korvante::host::ComponentHandler> handler_;
    vst3abi::Ptr<vst3abi::IComponent> component_;
    vst3abi::Ptr<vst3abi::IAudioProcessor> processor_;
    vst3abi::Ptr<vst3abi::IEditController> controller_;
    vst3abi::Ptr<vst3abi::IConnectionPoint> componentPoint_;
    vst3abi::Ptr<vst3abi::IConnectionPoint> controllerPoint_;
    long long projectSamples_ = 0;
};

// The one instance of this process, made on first use (making one per input would spend most of
// the run creating programs).
PluginInstance& pluginInstance();

}  // namespace korvante::fuzz
