#pragma once
// The edit controller: host parameters, their texts, and the link to the shared program object.
//
// Threads: every call arrives on the host's UI (main) thread.
#include <memory>
#include <vector>

#include "shell/api.h"
#include "shell/module_info.h"
#include "shell/shared.h"
#include "shell/slider_param.h"

namespace jsfx::vst3 {

class Controller final : public api::Object<Controller, api::IEditController, api::IConnectionPoint> {
public:
    explicit Controller(const ModuleInfo& info);
    ~Controller() override;

    // IPluginBase
    api::tresult VST3_API initialize(api::FUnknown* context) override;
    api::tresult VST3_API terminate() override;
    // IEditController
    api::tresult VST3_API setComponentState(api::IBStream* state) override;
    api::tresult VST3_API setState(api::IBStream* state) override;
    api::tresult VST3_API getState(api::IBStream* state) override;
    api::int32 VST3_API getParameterCount() override;
    api::tresult VST3_API getParameterInfo(api::int32 paramIndex, api::ParameterInfo& info) override;
    api::tresult VST3_API getParamStringByValue(api::ParamID id, api::ParamValue valueNormalized,
                                                api::String128 string) override;
    api::tresult VST3_API getParamValueByString(api::ParamID id, api::TChar* string,
                                                api::ParamValue& valueNormalized) override;
    api::ParamValue VST3_API normalizedParamToPlain(api::ParamID id, api::ParamValue valueNormalized) override;
    api::ParamValue VST3_API plainParamToNormalized(api::ParamID id, api::ParamValue plainValue) override;
    api::ParamValue VST3_API getParamNormalized(api::ParamID id) override;
    api::tresult VST3_API setParamNormalized(api::ParamID id, api::ParamValue value) override;
    api::tresult VST3_API setComponentHandler(api::IComponentHandler* handler) override;
    api::IPlugView* VST3_API createView(api::FIDString name) override;
    // IConnectionPoint
    api::tresult VST3_API connect(api::IConnectionPoint* other) override;
    api::tresult VST3_API disconnect(api::IConnectionPoint* other) override;
    api::tresult VST3_API notify(api::IMessage* message) override;

    const std::shared_ptr<Shared>& shared() const noexcept { return shared_; }

private:
    const ModuleInfo& info_;
    const ProgramDescriptor& descriptor_;
    api::Ptr<api::FUnknown> hostContext_;
    api::Ptr<api::IConnectionPoint> peer_;
    api::Ptr<api::IComponentHandler> handler_;
    std::shared_ptr<Shared> shared_;
    std::vector<SliderParam> sliderParams_;
};

}  // namespace jsfx::vst3
