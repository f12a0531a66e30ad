#pragma once
// What the command-line host offers a plug-in: the host application (which creates messages) and a
// component handler that records what the controller reports.
#include <vector>

#include "vst3/edit_controller.h"
#include "vst3/host_application.h"
#include "vst3/object.h"

namespace korvante::host {

class HostApplication final : public vst3abi::Object<HostApplication, vst3abi::IHostApplication> {
public:
    vst3abi::tresult VST3_API getName(vst3abi::String128 name) override;
    vst3abi::tresult VST3_API createInstance(vst3abi::TUID cid, vst3abi::TUID interfaceId, void** obj) override;
};

class ComponentHandler final : public vst3abi::Object<ComponentHandler, vst3abi::IComponentHandler> {
public:
    vst3abi::tresult VST3_API beginEdit(vst3abi::ParamID) override { return vst3abi::kResultOk; }
    vst3abi::tresult VST3_API performEdit(vst3abi::ParamID, vst3abi::ParamValue) override { return vst3abi::kResultOk; }
    vst3abi::tresult VST3_API endEdit(vst3abi::ParamID) override { return vst3abi::kResultOk; }
    vst3abi::tresult VST3_API restartComponent(vst3abi::int32 flags) override {
        restartFlags |= flags;
        return vst3abi::kResultOk;
    }
    vst3abi::int32 restartFlags = 0;
};

}  // namespace korvante::host
