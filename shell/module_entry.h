#pragma once
// The module's exported entry points and its use count.
//
// InitDll / ModuleEntry increment the count and run the registered initialisers on 0 -> 1; ExitDll /
// ModuleExit decrement it and run the terminators on 1 -> 0. An exit at 0 fails and leaves the count at 0.
#include "vst3/factory.h"

namespace jsfx::vst3 {

using ModuleHook = void (*)();
// Registers functions run at the first module entry / the last module exit.
void registerModuleInitializer(ModuleHook hook);
void registerModuleTerminator(ModuleHook hook);

bool moduleEnter();
bool moduleExit();
int moduleUseCount();

// The factory, created on first use; every call adds a reference.
::vst3abi::IPluginFactory* pluginFactory();

}  // namespace jsfx::vst3
