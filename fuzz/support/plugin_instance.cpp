#include "fuzz/support/plugin_instance.h"

#include <cmath>
#include <cstring>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/sandbox.h"
#include "host/process_call.h"
#include "vst3/factory.h"
#include "vst3/parameter_changes_object.h"
#include "vst3/stream.h"

extern "C" vst3abi::IPluginFactory* VST3_API GetPluginFactory();

namespace korvante::fuzz {

namespace {

vst3abi::Ptr<vst3abi::MemoryStream> streamOf(std::string_view bytes) {
    return vst3abi::Ptr<vst3abi::MemoryStream>::adopt(new vst3abi::MemoryStream(std::string(bytes)));
}

}  // namespace

PluginInstance::PluginInstance()
    : host_(vst3abi::Ptr<korvante::host::HostApplication>::adopt(new korvante::host::HostApplication)),
      handler_(vst3abi::Ptr<korvante::host::ComponentHandler>::adopt(new korvante::host::ComponentHandler)) {
    sandbox();  // before the processor reads where shared memory and presets live
    auto factory = vst3abi::Ptr<vst3abi::IPluginFactory>::adopt(GetPluginFactory());
    check(static_cast<bool>(factory), "no factory");
    vst3abi::PClassInfo info{};
    bool found = false;
    for (vst3abi::int32 i = 0; i < factory->countClasses() && !found; ++i)
        found = factory->getClassInfo(i, &info) == vst3abi::kResultOk &&
                std::strcmp(info.category, "Audio Module Class") == 0;
    check(found, "no audio module class");
    void* object = nullptr;
    check(factory->createInstance(info.cid, vst3abi::IComponent::iid.data(), &object) == vst3abi::kResultOk && object,
          "processor not created");
    component_ = vst3abi::Ptr<vst3abi::IComponent>::adopt(static_cast<vst3abi::IComponent*>(object));
    check(component_->initialize(host_.get()) == vst3abi::kResultOk, "processor did not initialise");
    processor_ = vst3abi::Ptr<vst3abi::IAudioProcessor>::query(component_.get());
    check(static_cast<bool>(processor_), "no audio processor");

    vst3abi::TUID controllerId{};
    object = nullptr;
    check(component_->getControllerClassId(controllerId) == vst3abi::kResultOk &&
              factory->createInstance(controllerId, vst3abi::IEditController::iid.data(), &object) ==
                  vst3abi::kResultOk &&
              object,
          "controller not created");
    controller_ = vst3abi::Ptr<vst3abi::IEditController>::adopt(static_cast<vst3abi::IEditController*>(object));
    check(controller_->initialize(host_.get()) == vst3abi::kResultOk, "controller did not initialise");
    controller_->setComponentHandler(handler_.get());
    componentPoint_ = vst3abi::Ptr<vst3abi::IConnectionPoint>::query(component_.get());
    controllerPoint_ = vst3abi::Ptr<vst3abi::IConnectionPoint>::query(controller_.get());
    check(componentPoint_ && controllerPoint_, "no connection points");
    componentPoint_->connect(controllerPoint_.get());
    controllerPoint_->connect(componentPoint_.get());

    vst3abi::ProcessSetup setup{vst3abi::kOffline, vst3abi::kSample64, kBlockFrames, kSampleRate};
    check(processor_->setupProcessing(setup) == vst3abi::kResultOk, "setupProcessing refused");
    check(component_->setActive(true) == vst3abi::kResultOk, "setActive refused");
    processor_->setProcessing(true);
}

PluginInstance::~PluginInstance() {
    processor_->setProcessing(false);
    component_->setActive(false);
    componentPoint_->disconnect(controllerPoint_.get());
    controllerPoint_->disconnect(componentPoint_.get());
    controller_->terminate();
    component_->terminate();
}

vst3abi::tresult PluginInstance::setProcessorState(std::string_view bytes) {
    return component_->setState(streamOf(bytes).get());
}

vst3abi::tresult PluginInstance::setControllerComponentState(std::string_view bytes) {
    return controller_->setComponentState(streamOf(bytes).get());
}

vst3abi::tresult PluginInstance::setControllerState(std::string_view bytes) {
    return controller_->setState(streamOf(bytes).get());
}

std::string PluginInstance::processorState() {
    auto stream = vst3abi::Ptr<vst3abi::MemoryStream>::adopt(new vst3abi::MemoryStream);
    check(component_->getState(stream.get()) == vst3abi::kResultOk, "getState failed");
    return stream->bytes();
}

void PluginInstance::processBlock(long long id, double normalized) {
    double in[2][kBlockFrames], out[2][kBlockFrames];
    for (int i = 0; i < kBlockFrames; ++i) {
        const double t = static_cast<double>(projectSamples_ + i) / kSampleRate;
        in[0][i] = in[1][i] = 0.25 * std::sin(2.0 * M_PI * 110.0 * t);
    }
    double* inputs[2] = {in[0], in[1]};
    double* outputs[2] = {out[0], out[1]};
    auto changes = vst3abi::Ptr<vst3abi::ParameterChanges>::adopt(new vst3abi::ParameterChanges);
    if (id >= 0) {
        vst3abi::int32 index = 0;
        if (auto* queue = changes->addParameterData(static_cast<vst3abi::ParamID>(id), index))
            queue->addPoint(0, normalized, index);
    }
    korvante::host::processBuffers(*processor_.get(), inputs, outputs, 2, kBlockFrames, kSampleRate, projectSamples_,
                                   vst3abi::kOffline, changes.get());
    projectSamples_ += kBlockFrames;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlockFrames; ++i) check(std::isfinite(out[c][i]), "output sample not finite");
}

PluginInstance& pluginInstance() {
    static PluginInstance instance;
    return instance;
}

}  // namespace korvante::fuzz
