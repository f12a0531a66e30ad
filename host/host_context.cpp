#include "host/host_context.h"

#include "vst3/message_object.h"

namespace korvante::host {

vst3::tresult HostApplication::getName(vst3::String128 name) {
    vst3::copyText(name, 128, "korvante");
    return vst3::kResultOk;
}

vst3::tresult HostApplication::createInstance(vst3::TUID cid, vst3::TUID interfaceId, void** obj) {
    if (!obj) return vst3::kInvalidArgument;
    *obj = nullptr;
    if (vst3::IMessage::iid == cid && vst3::IMessage::iid == interfaceId) {
        *obj = static_cast<vst3::IMessage*>(new vst3::Message);
        return vst3::kResultOk;
    }
    if (vst3::IAttributeList::iid == cid && vst3::IAttributeList::iid == interfaceId) {
        *obj = static_cast<vst3::IAttributeList*>(new vst3::AttributeList);
        return vst3::kResultOk;
    }
    return vst3::kResultFalse;
}

}  // namespace korvante::host
