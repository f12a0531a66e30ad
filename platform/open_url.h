#pragma once
// Hands a web address to the desktop's browser. The address is passed as one argument, never
// through a shell, so no text in it can change what runs.
#include <string>

namespace platform {

// Returns true when the request was handed to the system.
bool openUrl(const std::string& url);

}  // namespace platform
