#include "shell/shared_message.h"

#include <cstring>

#include "vst3/message_object.h"

namespace jsfx::vst3 {

api::Ptr<api::IMessage> allocateMessage(api::FUnknown* hostContext) {
    if (auto host = api::Ptr<api::IHostApplication>::query(hostContext)) {
        api::TUID cid;
        api::TUID iid;
        std::memcpy(cid, api::IMessage::iid.data(), 16);
        std::memcpy(iid, api::IMessage::iid.data(), 16);
        void* obj = nullptr;
        if (host->createInstance(cid, iid, &obj) == api::kResultOk && obj)
            return api::Ptr<api::IMessage>::adopt(static_cast<api::IMessage*>(obj));
    }
    return api::Ptr<api::IMessage>::adopt(new api::Message);
}

void sendSharedMessage(api::FUnknown* hostContext, api::IConnectionPoint* peer, std::int64_t registryId) {
    if (!peer) return;
    auto message = allocateMessage(hostContext);
    if (!message) return;
    message->setMessageID(kSharedMessageId);
    if (api::IAttributeList* attributes = message->getAttributes()) attributes->setInt(kSharedIdAttribute, registryId);
    peer->notify(message.get());
}

std::optional<std::int64_t> sharedIdFromMessage(api::IMessage* message) {
    if (!message) return std::nullopt;
    const char* id = message->getMessageID();
    if (!id || std::strcmp(id, kSharedMessageId) != 0) return std::nullopt;
    api::IAttributeList* attributes = message->getAttributes();
    api::int64 value = 0;
    if (!attributes || attributes->getInt(kSharedIdAttribute, value) != api::kResultOk) return std::nullopt;
    return value;
}

}  // namespace jsfx::vst3
