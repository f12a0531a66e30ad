#pragma once
// "--set NAME=VALUE": a parameter named by its id or its title (any letter case), set to a finite
// number in the parameter's own units (on one of its steps, when it has steps) or to one of its value
// texts ("Studio", "On"), in any letter case. Nothing else is taken.
#include <optional>
#include <string>
#include <vector>

#include "vst3/edit_controller.h"

namespace korvante::host {

struct ParameterSetting {
    vst3abi::ParamID id;
    vst3abi::ParamValue normalized;
};

// Resolves "NAME=VALUE" through the controller; nothing and a reason when the name is unknown or the
// value out of range or unreadable.
std::optional<ParameterSetting> resolveSetting(vst3abi::IEditController& controller, const std::string& assignment,
                                               std::string& error);

}  // namespace korvante::host
