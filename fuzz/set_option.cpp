// The host's "--set NAME=VALUE" as a user types it: resolved through the controller of the plug-in
// (its parameter titles, value texts and ranges). A setting taken names a parameter the controller
// lists, with a normalised value in 0..1; one refused says why.
#include <cmath>
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/plugin_instance.h"
#include "host/parameter_settings.h"

using korvante::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& controller = korvante::fuzz::pluginInstance().controller();
    const std::string assignment(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto setting = korvante::host::resolveSetting(controller, assignment, error);
    if (!setting) {
        check(!error.empty(), "a refused setting without a reason");
        return 0;
    }
    check(std::isfinite(setting->normalized) && setting->normalized >= 0.0 && setting->normalized <= 1.0,
          "a normalised value outside 0..1");
    bool listed = false;
    for (vst3abi::int32 i = 0; i < controller.getParameterCount() && !listed; ++i) {
        vst3abi::ParameterInfo info{};
        listed = controller.getParameterInfo(i, info) == vst3abi::kResultOk && info.id == setting->id;
    }
    check(listed, "a setting names a parameter the controller does not list");
    return 0;
}
