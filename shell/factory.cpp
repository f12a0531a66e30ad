#include "shell/factory.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "shell/controller.h"
#include "shell/processor.h"

namespace jsfx::vst3 {

PluginFactory::PluginFactory(const ModuleInfo& info) : info_(info) {
    std::snprintf(controllerName_, sizeof controllerName_, "%sController", info.name);
    classes_[0] = {&info.processorClassId, "Audio Module Class", info.name, 1, info.subCategories};
    classes_[1] = {&info.controllerClassId, "Component Controller Class", controllerName_, 0, ""};
}

const PluginFactory::ClassEntry* PluginFactory::entry(api::int32 index) const noexcept {
    return index >= 0 && index < 2 ? &classes_[index] : nullptr;
}

api::tresult PluginFactory::getFactoryInfo(api::PFactoryInfo* info) {
    if (!info) return api::kInvalidArgument;
    api::copyText(info->vendor, sizeof info->vendor, kVendor);
    api::copyText(info->url, sizeof info->url, "");
    api::copyText(info->email, sizeof info->email, kVendorEmail);
    info->flags = api::PFactoryInfo::kUnicode;
    return api::kResultOk;
}

namespace {

// The fields every class-information record shares.
template <class Info, class Entry>
void fillBasics(Info& info, const Entry& e) {
    std::memcpy(info.cid, e.cid->data(), 16);
    info.cardinality = api::PClassInfo::kManyInstances;
    api::copyText(info.category, sizeof info.category, e.category);
    api::copyText(info.name, api::PClassInfo::kNameSize, e.name);
}

// The extended fields of the plain and the Unicode record; copyText picks the character width.
template <class Info, class Entry>
void fillExtended(Info& info, const Entry& e, const char* version) {
    fillBasics(info, e);
    info.classFlags = e.classFlags;
    api::copyText(info.subCategories, sizeof info.subCategories, e.subCategories);
    api::copyText(info.vendor, Info::kVendorSize, "");
    api::copyText(info.version, Info::kVersionSize, version);
    api::copyText(info.sdkVersion, Info::kVersionSize, kSdkVersion);
}

}  // namespace

api::tresult PluginFactory::getClassInfo(api::int32 index, api::PClassInfo* info) {
    const ClassEntry* e = entry(index);
    if (!info || !e) return api::kInvalidArgument;
    fillBasics(*info, *e);
    return api::kResultOk;
}

api::tresult PluginFactory::getClassInfo2(api::int32 index, api::PClassInfo2* info) {
    const ClassEntry* e = entry(index);
    if (!info || !e) return api::kInvalidArgument;
    fillExtended(*info, *e, info_.version);
    return api::kResultOk;
}

api::tresult PluginFactory::getClassInfoUnicode(api::int32 index, api::PClassInfoW* info) {
    const ClassEntry* e = entry(index);
    if (!info || !e) return api::kInvalidArgument;
    fillExtended(*info, *e, info_.version);
    return api::kResultOk;
}

api::tresult PluginFactory::setHostContext(api::FUnknown*) { return api::kResultOk; }

api::tresult PluginFactory::createInstance(api::FIDString cid, api::FIDString interfaceId, void** obj) {
    if (!obj) return api::kInvalidArgument;
    *obj = nullptr;
    if (!cid || !interfaceId) return api::kInvalidArgument;
    api::FUnknown* created = nullptr;
    try {
        if (info_.processorClassId == cid) created = static_cast<api::IComponent*>(new Processor(info_));
        else if (info_.controllerClassId == cid) created = static_cast<api::IEditController*>(new Controller(info_));
        else return api::kResultFalse;
    } catch (...) {
        return api::kOutOfMemory;  // construction failed: no object
    }
    const api::tresult result = created->queryInterface(interfaceId, obj);
    created->release();  // the caller holds the reference queryInterface added
    return result;
}

}  // namespace jsfx::vst3
