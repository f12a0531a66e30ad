#pragma once
// Ready-made IMessage and IAttributeList objects. A host creates them for IHostApplication's
// createInstance; the plug-in falls back to them when a host offers none.
#include <map>
#include <string>
#include <variant>

#include "vst3/message.h"
#include "vst3/object.h"

namespace vst3abi {

class AttributeList final : public Object<AttributeList, IAttributeList> {
public:
    tresult VST3_API setInt(AttrID id, int64 value) override;
    tresult VST3_API getInt(AttrID id, int64& value) override;
    tresult VST3_API setFloat(AttrID id, double value) override;
    tresult VST3_API getFloat(AttrID id, double& value) override;
    tresult VST3_API setString(AttrID id, const TChar* string) override;
    tresult VST3_API getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
    tresult VST3_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
    tresult VST3_API getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

private:
    using Value = std::variant<int64, double, std::u16string, std::string>;
    template <class T>
    T* find(AttrID id);
    std::map<std::string, Value, std::less<>> values_;
};

class Message final : public Object<Message, IMessage> {
public:
    Message();
    ~Message() override;
    FIDString VST3_API getMessageID() override { return id_.c_str(); }
    void VST3_API setMessageID(FIDString id) override { id_ = id ? id : ""; }
    IAttributeList* VST3_API getAttributes() override { return attributes_; }

private:
    std::string id_;
    AttributeList* attributes_;
};

}  // namespace vst3abi
