#pragma once
// What `korvante editor` gives the plug-in's editor besides the run loop: the plug frame (resizes go
// to the host window) and a component handler that can print every edit.
#include <cstdio>
#include <map>
#include <string>

#include "host/editor_run_loop.h"
#include "platform/window.h"
#include "vst3/edit_controller.h"
#include "vst3/view.h"

namespace korvante::host {

// The host window's side of the editor. Answers IRunLoop queries with the loop it was given.
class EditorFrame final : public vst3::Object<EditorFrame, vst3::IPlugFrame> {
public:
    EditorFrame(vst3::Ptr<EditorRunLoop> runLoop, platform::Window& window)
        : runLoop_(std::move(runLoop)), window_(window) {}

    vst3::tresult VST3_API queryInterface(const vst3::TUID interfaceId, void** obj) override;
    vst3::tresult VST3_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

private:
    vst3::Ptr<EditorRunLoop> runLoop_;
    platform::Window& window_;
};

// Records nothing; with `print`, writes each call as one flushed line on stdout:
// "begin 1 PITCH", "perform 1 PITCH = +3 st", "end 1 PITCH", "restart 1", "dirty 1".
class EditPrinter final : public vst3::Object<EditPrinter, vst3::IComponentHandler, vst3::IComponentHandler2> {
public:
    EditPrinter(vst3::IEditController& controller, bool print);

    vst3::tresult VST3_API beginEdit(vst3::ParamID id) override;
    vst3::tresult VST3_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VST3_API endEdit(vst3::ParamID id) override;
    vst3::tresult VST3_API restartComponent(vst3::int32 flags) override;
    vst3::tresult VST3_API setDirty(vst3::TBool state) override;
    vst3::tresult VST3_API requestOpenEditor(vst3::FIDString) override { return vst3::kResultOk; }
    vst3::tresult VST3_API startGroupEdit() override { return vst3::kResultOk; }
    vst3::tresult VST3_API finishGroupEdit() override { return vst3::kResultOk; }

private:
    const std::string& title(vst3::ParamID id);

    vst3::IEditController& controller_;
    bool print_;
    std::map<vst3::ParamID, std::string> titles_;
};

}  // namespace korvante::host
