// A host that ends the process with exit() while a plug-in instance is alive, or unloads the module
// with one alive and then exits, ends cleanly: whatever an instance reaches while it is destroyed
// (the shared-object and shared-memory registries) outlives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/plugin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace korvante::host {
namespace {

// A host's own globals: made before the module is loaded, so the exit handlers destroy them after
// everything the module made on first use.
std::unique_ptr<Module> hostModule;
std::unique_ptr<Plugin> hostPlugin;
Plugin* abandonedPlugin = nullptr;

// The instance a test abandons is the host's leak, not the module's: not reported.
void ignoreLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

// Loads the module and makes an initialised, connected instance; ends the process on failure.
void loadAndCreate() {
    std::string error;
    hostModule = Module::load(std::string(KORVANTE_TEST_BUNDLE), error);
    if (hostModule) hostPlugin = Plugin::create(*hostModule, error);
    if (!hostPlugin) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(3);
    }
}

class Teardown : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Teardown, ExitWithAnInstanceAliveEndsCleanly) {
    EXPECT_EXIT(
        {
            loadAndCreate();
            std::exit(0);  // the exit handlers destroy the instance, then the module
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Teardown, UnloadingTheModuleWithAnInstanceAliveThenExitingEndsCleanly) {
    EXPECT_EXIT(
        {
            ignoreLeaks();
            loadAndCreate();
            // The host forgets the instance without releasing it and unloads the module.
            abandonedPlugin = hostPlugin.release();
            hostModule.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvante::host
