#include "host/host_context.h"

#include "vst3/message_object.h"

namespace korvante::host {

vst3abi::tresult HostApplication::getName(vst3abi::String128 name) {
    vst3abi::copyText(name, 128, "korvante");
    return vst3abi::kResultOk;
}

vst3abi::tresult HostApplication::createInstance(vst3abi::TUID cid, vst3abi::TUID interfaceId, void** obj) {
    if (!obj) return vst3abi::kInvalidArgument;
    *obj = nullptr;
    if (vst3abi::IMessage::iid == cid && vst3abi::IMessage::iid == interfaceId) {
        *obj = static_cast<vst3abi::IMessage*>(new vst3abi::Message);
        return vst3abi::kResultOk;
    }
    if (vst3abi::IAttributeList::iid == cid && vst3abi::IAttributeList::iid == interfaceId) {
        *obj = static_cast<vst3abi::IAttributeList*>(new vst3abi::AttributeList);
        return vst3abi::kResultOk;
    }
    return vst3abi::kResultFalse;
}

}  // namespace korvante::host
