#pragma once
// The plug-in's editor as the host sees it (IPlugView): size, constraints, content scale, and the
// View that lives while the host has the editor attached to a parent window.
//
// Threads: every call on the host's UI thread. The View's frame timer and the window's events come
// from the host's run loop (IRunLoop, asked of the IPlugFrame); the editor starts no thread.
#include <memory>

#include "shell/api.h"
#include "shell/editor_link.h"
#include "shell/thread_role.h"
#include "vst3/run_loop.h"
#include "vst3/view.h"

namespace jsfx::vst3 {

class Controller;
class View;

class Editor final : public api::Object<Editor, api::IPlugView, api::IPlugViewContentScaleSupport>,
                     public EditorLink {
public:
    Editor(Controller& controller, int width, int height);
    ~Editor() override;

    // IPlugView
    api::tresult VST3_API isPlatformTypeSupported(api::FIDString type) override;
    api::tresult VST3_API attached(void* parent, api::FIDString type) override;
    api::tresult VST3_API removed() override;
    api::tresult VST3_API onWheel(float distance) override;
    api::tresult VST3_API onKeyDown(api::char16 key, api::int16 keyCode, api::int16 modifiers) override;
    api::tresult VST3_API onKeyUp(api::char16 key, api::int16 keyCode, api::int16 modifiers) override;
    api::tresult VST3_API getSize(api::ViewRect* size) override;
    api::tresult VST3_API onSize(api::ViewRect* newSize) override;
    api::tresult VST3_API onFocus(api::TBool state) override;
    api::tresult VST3_API setFrame(api::IPlugFrame* frame) override;
    api::tresult VST3_API canResize() override;
    api::tresult VST3_API checkSizeConstraint(api::ViewRect* rect) override;
    // IPlugViewContentScaleSupport
    api::tresult VST3_API setContentScaleFactor(ScaleFactor factor) override;

    // EditorLink: the controller's resize (scale or base size changed).
    void resizeEditor(int width, int height) override;

    // The smallest size at the controller's host scale.
    int minimumWidth() const;
    int minimumHeight() const;
    // A width or height held between the smallest and the largest size (EditorSizing::maximumSize).
    int allowedWidth(int width) const;
    int allowedHeight(int height) const;
    double contentScale() const noexcept { return contentScale_; }
    View* view() const noexcept { return view_.get(); }

private:
    void requestSize(int width, int height);

    api::Ptr<Controller> controller_;
    api::Ptr<api::IPlugFrame> plugFrame_;
    std::unique_ptr<View> view_;
    api::ViewRect rect_{};
    double contentScale_ = 1.0;
    ThreadRoles roles_;  // each entry point's thread, checked in debug builds
};

}  // namespace jsfx::vst3
