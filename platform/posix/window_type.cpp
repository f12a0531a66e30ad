#include "platform/window.h"

namespace platform {

const char* childWindowType() { return "X11EmbedWindowID"; }

}  // namespace platform
