#pragma once
// The component state kept in a file between sessions (korvante editor --state, render --state).
#include <string>

#include "host/plugin.h"

namespace korvante::host {

// Restores the state saved in `file`; false with a reason when it cannot be read or is refused.
bool restoreStateFile(Plugin& plugin, const std::string& file, std::string& error);
// Saves the plug-in's state into `file`, replacing it; false with a reason on failure.
bool saveStateFile(Plugin& plugin, const std::string& file, std::string& error);

}  // namespace korvante::host
