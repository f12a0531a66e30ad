#include "platform/ui_timer.h"

namespace platform {

// The host's run loop provides timers here.
bool UiTimer::start(unsigned, std::function<void()>) { return false; }

void UiTimer::stop() { id_ = 0; }

}  // namespace platform
