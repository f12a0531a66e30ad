#pragma once
// The connection message through which the processor tells the controller which shared object is
// theirs: id "jsfx.shared" with one integer attribute "id".
#include <cstdint>
#include <optional>

#include "shell/api.h"

namespace jsfx::vst3 {

inline constexpr const char* kSharedMessageId = "jsfx.shared";
inline constexpr const char* kSharedIdAttribute = "id";

// Creates a message through the host when it offers one, else our own.
api::Ptr<api::IMessage> allocateMessage(api::FUnknown* hostContext);
// Sends "jsfx.shared" with `registryId` to `peer`.
void sendSharedMessage(api::FUnknown* hostContext, api::IConnectionPoint* peer, std::int64_t registryId);
// The registry id a "jsfx.shared" message carries, or nothing for any other message.
std::optional<std::int64_t> sharedIdFromMessage(api::IMessage* message);

}  // namespace jsfx::vst3
