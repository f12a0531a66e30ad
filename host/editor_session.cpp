#include "host/editor_session.h"

#include <cstdarg>

namespace korvante::host {
namespace {

// One line, flushed at once so that a reader sees each edit as it happens.
__attribute__((format(printf, 1, 2))) void say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

}  // namespace

vst3::tresult EditorFrame::queryInterface(const vst3::TUID interfaceId, void** obj) {
    if (obj && interfaceId && vst3::IRunLoop::iid == interfaceId) {
        runLoop_->addRef();
        *obj = static_cast<vst3::IRunLoop*>(runLoop_.get());
        return vst3::kResultOk;
    }
    return Object::queryInterface(interfaceId, obj);
}

vst3::tresult EditorFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) {
    if (!view || !newSize) return vst3::kInvalidArgument;
    window_.resize(newSize->width(), newSize->height());
    view->onSize(newSize);
    return vst3::kResultTrue;
}

EditPrinter::EditPrinter(vst3::IEditController& controller, bool print) : controller_(controller), print_(print) {
    for (vst3::int32 i = 0; i < controller.getParameterCount(); ++i) {
        vst3::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) != vst3::kResultOk) continue;
        char text[512];
        vst3::toUtf8(info.title, 128, text, sizeof text);
        titles_[info.id] = text;
    }
}

const std::string& EditPrinter::title(vst3::ParamID id) {
    static const std::string unknown = "?";
    const auto it = titles_.find(id);
    return it != titles_.end() ? it->second : unknown;
}

vst3::tresult EditPrinter::beginEdit(vst3::ParamID id) {
    if (print_) say("begin %u %s\n", id, title(id).c_str());
    return vst3::kResultOk;
}

vst3::tresult EditPrinter::performEdit(vst3::ParamID id, vst3::ParamValue value) {
    if (!print_) return vst3::kResultOk;
    vst3::String128 wide{};
    char text[512] = "";
    if (controller_.getParamStringByValue(id, value, wide) == vst3::kResultOk) vst3::toUtf8(wide, 128, text, sizeof text);
    say("perform %u %s = %s\n", id, title(id).c_str(), text);
    return vst3::kResultOk;
}

vst3::tresult EditPrinter::endEdit(vst3::ParamID id) {
    if (print_) say("end %u %s\n", id, title(id).c_str());
    return vst3::kResultOk;
}

vst3::tresult EditPrinter::restartComponent(vst3::int32 flags) {
    if (print_) say("restart %d\n", flags);
    return vst3::kResultOk;
}

vst3::tresult EditPrinter::setDirty(vst3::TBool state) {
    if (print_) say("dirty %d\n", state ? 1 : 0);
    return vst3::kResultOk;
}

}  // namespace korvante::host
