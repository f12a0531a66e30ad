#pragma once
// A one-line progress bar on standard error, shown only when it is a terminal.
#include <functional>
#include <string>

namespace korvante::host {

// A progress callback for `label`, or an empty one when standard error is not a terminal.
std::function<void(double)> terminalProgress(const std::string& label);
// Ends the bar's line (when one was drawn).
void finishProgress(const std::function<void(double)>& progress);

}  // namespace korvante::host
