// The component state a host hands back from a saved project: setState of the processor, then
// setComponentState of the controller with the same bytes (as hosts restore), the controller's own
// setState, and one block of audio with what was restored. A refused state changes nothing; an
// accepted one is saved again and survives a second round unchanged.
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/plugin_instance.h"
#include "shell/component_state.h"

using korvante::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& plugin = korvante::fuzz::pluginInstance();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = static_cast<bool>(jsfx::vst3::parseState(bytes));

    const std::string before = plugin.processorState();
    const bool accepted = plugin.setProcessorState(bytes) == vst3abi::kResultOk;
    check(accepted == valid, "setState disagrees with the state reader");
    if (accepted) {
        const std::string saved = plugin.processorState();
        check(static_cast<bool>(jsfx::vst3::parseState(saved)), "a restored state saves unreadably");
        check(plugin.setProcessorState(saved) == vst3abi::kResultOk, "a saved state is refused");
        check(plugin.processorState() == saved, "a saved state does not survive a round trip");
    } else {
        check(plugin.processorState() == before, "a refused state changed the plug-in");
    }
    const bool controllerAccepted = plugin.setControllerComponentState(bytes) == vst3abi::kResultOk;
    check(controllerAccepted == valid, "setComponentState disagrees with the state reader");
    plugin.setControllerState(bytes);
    plugin.processBlock();
    return 0;
}
