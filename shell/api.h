#pragma once
// The shell lives in jsfx::vst3; the interface declarations in ::vst3abi. `api` names the latter.
#include "vst3/audio_processor.h"
#include "vst3/component.h"
#include "vst3/edit_controller.h"
#include "vst3/host_application.h"
#include "vst3/message.h"
#include "vst3/object.h"

namespace jsfx::vst3 {
namespace api = ::vst3abi;

// Parameter ids the shell adds after the program's sliders.
inline constexpr api::ParamID kBypassParamId = 1000;
inline constexpr api::ParamID kEditStateParamId = 1001;
// Edit snapshot ids travel as id / 65535 through the "Edit state" parameter.
inline constexpr double kSnapshotIdScale = 65535.0;
}  // namespace jsfx::vst3
