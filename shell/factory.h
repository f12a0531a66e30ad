#pragma once
// The plug-in factory: the vendor record and the two classes (processor, controller) of the module.
//
// Threads: any; the host usually calls it from its main thread.
#include "shell/api.h"
#include "shell/module_info.h"
#include "vst3/factory.h"

namespace jsfx::vst3 {

class PluginFactory final : public api::Object<PluginFactory, api::IPluginFactory3> {
public:
    explicit PluginFactory(const ModuleInfo& info);

    api::tresult VST3_API getFactoryInfo(api::PFactoryInfo* info) override;
    api::int32 VST3_API countClasses() override { return 2; }
    api::tresult VST3_API getClassInfo(api::int32 index, api::PClassInfo* info) override;
    api::tresult VST3_API createInstance(api::FIDString cid, api::FIDString interfaceId, void** obj) override;
    api::tresult VST3_API getClassInfo2(api::int32 index, api::PClassInfo2* info) override;
    api::tresult VST3_API getClassInfoUnicode(api::int32 index, api::PClassInfoW* info) override;
    api::tresult VST3_API setHostContext(api::FUnknown* context) override;

private:
    struct ClassEntry {
        const api::Uid* cid;
        const char* category;
        const char* name;
        api::uint32 classFlags;
        const char* subCategories;
    };
    const ClassEntry* entry(api::int32 index) const noexcept;

    const ModuleInfo& info_;
    ClassEntry classes_[2];
    char controllerName_[64];
};

// Vendor facts of the factory record.
inline constexpr const char* kVendor = "Ostrel";
inline constexpr const char* kVendorEmail = "mailto:support@ostrel.audio";
inline constexpr const char* kSdkVersion = "VST 3.8.1";

}  // namespace jsfx::vst3
