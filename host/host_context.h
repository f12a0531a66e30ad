#pragma once
// What the command-line host offers a plug-in: the host application (which creates messages) and a
// component handler that records what the controller reports.
#include <vector>

#include "vst3/edit_controller.h"
#include "vst3/host_application.h"
#include "vst3/object.h"

namespace korvante::host {

class HostApplication final : public vst3::Object<HostApplication, vst3::IHostApplication> {
public:
    vst3::tresult VST3_API getName(vst3::String128 name) override;
    vst3::tresult VST3_API createInstance(vst3::TUID cid, vst3::TUID interfaceId, void** obj) override;
};

class ComponentHandler final : public vst3::Object<ComponentHandler, vst3::IComponentHandler> {
public:
    vst3::tresult VST3_API beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult VST3_API performEdit(vst3::ParamID, vst3::ParamValue) override { return vst3::kResultOk; }
    vst3::tresult VST3_API endEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult VST3_API restartComponent(vst3::int32 flags) override {
        restartFlags |= flags;
        return vst3::kResultOk;
    }
    vst3::int32 restartFlags = 0;
};

}  // namespace korvante::host
