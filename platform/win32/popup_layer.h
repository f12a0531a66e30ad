#pragma once
// The pop-up menu's windows on Windows: borderless top-level popups above the host, on the monitor
// under the pointer, with the pointer captured by the owner window and a message loop of the menu's
// own until it closes.
#include <windows.h>

#include <functional>
#include <memory>

#include "platform/window.h"

namespace platform::win32 {

// Nothing when the pointer cannot be captured. `inputTaken` runs when the layer takes the pointer.
std::unique_ptr<PopupLayer> openPopupLayer(HWND owner, std::function<void()> inputTaken);

}  // namespace platform::win32
