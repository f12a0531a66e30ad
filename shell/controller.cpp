#include "shell/controller.h"

#include "shell/shared_message.h"

namespace jsfx::vst3 {

Controller::Controller(const ModuleInfo& info) : info_(info), descriptor_(info.getDescriptor()) {}

Controller::~Controller() = default;

api::tresult Controller::initialize(api::FUnknown* context) {
    if (hostContext_) return api::kResultFalse;
    hostContext_ = api::Ptr<api::FUnknown>::share(context);
    sliderParams_ = buildSliderParams(descriptor_);
    return api::kResultOk;
}

api::tresult Controller::terminate() {
    shared_.reset();
    handler_.reset();
    peer_.reset();
    hostContext_.reset();
    return api::kResultOk;
}

api::tresult Controller::setComponentState(api::IBStream*) { return api::kNotImplemented; }
api::tresult Controller::setState(api::IBStream*) { return api::kResultOk; }
api::tresult Controller::getState(api::IBStream*) { return api::kResultOk; }
api::int32 Controller::getParameterCount() { return 0; }
api::tresult Controller::getParameterInfo(api::int32, api::ParameterInfo&) { return api::kInvalidArgument; }
api::tresult Controller::getParamStringByValue(api::ParamID, api::ParamValue, api::String128) { return api::kInvalidArgument; }
api::tresult Controller::getParamValueByString(api::ParamID, api::TChar*, api::ParamValue&) { return api::kInvalidArgument; }
api::ParamValue Controller::normalizedParamToPlain(api::ParamID, api::ParamValue v) { return v; }
api::ParamValue Controller::plainParamToNormalized(api::ParamID, api::ParamValue v) { return v; }
api::ParamValue Controller::getParamNormalized(api::ParamID) { return 0.0; }
api::tresult Controller::setParamNormalized(api::ParamID, api::ParamValue) { return api::kResultFalse; }

api::tresult Controller::setComponentHandler(api::IComponentHandler* handler) {
    handler_ = api::Ptr<api::IComponentHandler>::share(handler);
    return api::kResultOk;
}

api::IPlugView* Controller::createView(api::FIDString) { return nullptr; }

api::tresult Controller::connect(api::IConnectionPoint* other) {
    if (!other) return api::kInvalidArgument;
    if (peer_) return api::kResultFalse;
    peer_ = api::Ptr<api::IConnectionPoint>::share(other);
    return api::kResultOk;
}

api::tresult Controller::disconnect(api::IConnectionPoint* other) {
    if (!peer_ || peer_.get() != other) return api::kResultFalse;
    peer_.reset();
    return api::kResultOk;
}

api::tresult Controller::notify(api::IMessage* message) {
    if (!message) return api::kInvalidArgument;
    const auto id = sharedIdFromMessage(message);
    if (!id) return api::kResultFalse;
    // An id that is no longer registered leaves the controller without a program.
    shared_ = Shared::find(*id);
    return api::kResultOk;
}

}  // namespace jsfx::vst3
