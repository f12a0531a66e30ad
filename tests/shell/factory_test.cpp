// The module's entry points and factory as a host sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/controller.h"
#include "shell/module_entry.h"
#include "shell/processor.h"
#include "vst3/factory.h"

namespace jsfx::vst3 {
namespace {

using api::Ptr;

TEST(ModuleEntry, BalancedCallsRunHooksOnceAndAnExtraExitFailsWithoutEffect) {
    static int initialised = 0, terminated = 0;
    registerModuleInitializer([] { ++initialised; });
    registerModuleTerminator([] { ++terminated; });
    ASSERT_EQ(moduleUseCount(), 0);
    EXPECT_TRUE(moduleEnter());
    EXPECT_TRUE(moduleEnter());
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(moduleExit());
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(moduleExit());
    EXPECT_EQ(terminated, 1);

    EXPECT_FALSE(moduleExit()) << "an exit without an entry";
    EXPECT_FALSE(moduleExit());
    EXPECT_EQ(moduleUseCount(), 0) << "never below zero";
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(moduleEnter());
    EXPECT_EQ(initialised, 2) << "the next entry is a first entry again";
    EXPECT_TRUE(moduleExit());
    EXPECT_EQ(terminated, 2);
}

TEST(Factory, EveryCallReturnsTheSameFactoryWithOneMoreReference) {
    auto* a = pluginFactory();
    auto* b = pluginFactory();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    const auto count = a->addRef();
    EXPECT_EQ(a->release(), count - 1);
    a->release();
    EXPECT_EQ(b->addRef(), count - 1) << "releasing one caller's reference left the other's";
    b->release();
    b->release();
}

TEST(Factory, ModuleExitDropsTheModulesReferenceButNotTheHosts) {
    ASSERT_TRUE(moduleEnter());
    auto* held = pluginFactory();
    ASSERT_TRUE(moduleExit());
    EXPECT_EQ(held->countClasses(), 2) << "the host's reference keeps the factory";
    auto* fresh = pluginFactory();
    EXPECT_NE(fresh, nullptr);
    fresh->release();
    EXPECT_EQ(held->release(), 0u) << "the host held the last reference";
}

std::string text(const char* s, std::size_t n) { return std::string(s, strnlen(s, n)); }

TEST(Factory, DescribesTheTwoClassesAsTabled) {
    auto factory = Ptr<api::IPluginFactory>::adopt(pluginFactory());
    api::PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), api::kResultOk);
    EXPECT_EQ(text(info.vendor, 64), "Ostrel");
    EXPECT_EQ(text(info.url, 256), "");
    EXPECT_EQ(text(info.email, 128).rfind("mailto:", 0), 0u);
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(factory->countClasses(), 2);

    auto factory3 = Ptr<api::IPluginFactory3>::query(factory.get());
    ASSERT_TRUE(factory3);
    const struct {
        const char* name;
        const char* category;
        api::uint32 flags;
        const char* subCategories;
        const api::Uid& cid;
    } expected[] = {
        {"KORVANTE", "Audio Module Class", 1, "Fx|Pitch Shift", moduleInfo().processorClassId},
        {"KORVANTEController", "Component Controller Class", 0, "", moduleInfo().controllerClassId},
    };
    for (int i = 0; i < 2; ++i) {
        api::PClassInfo2 c{};
        ASSERT_EQ(factory3->getClassInfo2(i, &c), api::kResultOk);
        EXPECT_EQ(text(c.name, 64), expected[i].name);
        EXPECT_EQ(text(c.category, 32), expected[i].category);
        EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(c.classFlags, expected[i].flags);
        EXPECT_EQ(text(c.subCategories, 128), expected[i].subCategories);
        EXPECT_EQ(text(c.vendor, 64), "");
        EXPECT_EQ(text(c.version, 64), "1.6.0");
        EXPECT_EQ(text(c.sdkVersion, 64), "VST 3.8.1");
        EXPECT_TRUE(expected[i].cid == c.cid);
        api::PClassInfoW w{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &w), api::kResultOk);
        char name[64];
        api::toUtf8(w.name, 64, name, sizeof name);
        EXPECT_STREQ(name, expected[i].name);
        EXPECT_EQ(w.classFlags, expected[i].flags);
    }
    api::PClassInfo c{};
    EXPECT_EQ(factory->getClassInfo(2, &c), api::kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(-1, &c), api::kInvalidArgument);
}

TEST(Factory, CreatesAnyNumberOfInstancesAndRefusesUnknownIds) {
    auto factory = Ptr<api::IPluginFactory>::adopt(pluginFactory());
    const auto& info = moduleInfo();
    for (int i = 0; i < 3; ++i) {
        void* obj = nullptr;
        ASSERT_EQ(factory->createInstance(info.processorClassId.data(), api::IComponent::iid.data(), &obj), api::kResultOk);
        auto component = Ptr<api::IComponent>::adopt(static_cast<api::IComponent*>(obj));
        api::TUID controllerId;
        ASSERT_EQ(component->getControllerClassId(controllerId), api::kResultOk);
        EXPECT_TRUE(info.controllerClassId == controllerId);
        ASSERT_EQ(factory->createInstance(info.controllerClassId.data(), api::IEditController::iid.data(), &obj),
                  api::kResultOk);
        Ptr<api::IEditController>::adopt(static_cast<api::IEditController*>(obj));
    }
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(api::IComponent::iid.data(), api::IComponent::iid.data(), &obj), api::kResultFalse);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(info.processorClassId.data(), api::IEditController::iid.data(), &obj),
              api::kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(nullptr, api::IComponent::iid.data(), &obj), api::kInvalidArgument);
}

}  // namespace
}  // namespace jsfx::vst3
