// The module's exported entry points. Only these are visible outside the module.
#include "platform/window.h"
#include "shell/module_entry.h"

#if defined(_WIN32)
#define KORVANTE_EXPORT extern "C" __declspec(dllexport)
#else
#define KORVANTE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// A host asks for the factory before it can make an editor, so the window system is in place before
// the first window.
KORVANTE_EXPORT ::vst3abi::IPluginFactory* VST3_API GetPluginFactory() {
    platform::installWindowSystem(&platform::nativeWindowSystem());
    return jsfx::vst3::pluginFactory();
}

#if defined(_WIN32)
KORVANTE_EXPORT bool InitDll() { return jsfx::vst3::moduleEnter(); }
KORVANTE_EXPORT bool ExitDll() { return jsfx::vst3::moduleExit(); }
#else
KORVANTE_EXPORT bool ModuleEntry(void*) { return jsfx::vst3::moduleEnter(); }
KORVANTE_EXPORT bool ModuleExit() { return jsfx::vst3::moduleExit(); }
#endif
