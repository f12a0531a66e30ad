#pragma once
// UTF-8 <-> UTF-16 for the Windows API's wide calls. Malformed input becomes U+FFFD, never an error.
#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

}  // namespace platform::win32
