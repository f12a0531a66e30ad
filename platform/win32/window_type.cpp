#include "platform/window.h"

namespace platform {

const char* childWindowType() { return "HWND"; }

}  // namespace platform
