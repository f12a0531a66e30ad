#include "shell/module_entry.h"

#include <mutex>
#include <utility>
#include <vector>

#include "runtime/immortal.h"
#include "shell/factory.h"

namespace jsfx::vst3 {

namespace {

struct ModuleState {
    std::mutex mutex;
    int useCount = 0;
    std::vector<ModuleHook> initializers;
    std::vector<ModuleHook> terminators;
    PluginFactory* factory = nullptr;
};

// Never destroyed: a host may enter or leave the module from its own exit handlers.
ModuleState& state() {
    static Immortal<ModuleState> s;
    return s.get();
}

}  // namespace

void registerModuleInitializer(ModuleHook hook) {
    std::lock_guard lock(state().mutex);
    state().initializers.push_back(hook);
}

void registerModuleTerminator(ModuleHook hook) {
    std::lock_guard lock(state().mutex);
    state().terminators.push_back(hook);
}

bool moduleEnter() {
    auto& s = state();
    std::vector<ModuleHook> run;
    {
        std::lock_guard lock(s.mutex);
        if (++s.useCount == 1) run = s.initializers;
    }
    for (auto hook : run) hook();
    return true;
}

bool moduleExit() {
    auto& s = state();
    std::vector<ModuleHook> run;
    PluginFactory* factory = nullptr;
    {
        std::lock_guard lock(s.mutex);
        // An exit without a matching entry fails and changes nothing; below zero, the next entry
        // would not count as the first and would skip the initialisers.
        if (s.useCount == 0) return false;
        if (--s.useCount == 0) {
            run = s.terminators;
            // The module lets go of its own reference; a host still holding one keeps the factory
            // alive, and a later entry makes a new one.
            factory = std::exchange(s.factory, nullptr);
        }
    }
    if (factory) factory->release();
    for (auto hook : run) hook();
    return true;
}

int moduleUseCount() {
    std::lock_guard lock(state().mutex);
    return state().useCount;
}

::vst3abi::IPluginFactory* pluginFactory() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.factory) {
        // The module keeps a reference of its own, so the factory lives as long as the module and
        // every call hands out the same object.
        try {
            s.factory = new PluginFactory(moduleInfo());
        } catch (...) {
            return nullptr;
        }
    }
    s.factory->addRef();
    return s.factory;
}

}  // namespace jsfx::vst3
