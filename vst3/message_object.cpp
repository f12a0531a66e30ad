#include "vst3/message_object.h"

#include <cstring>

namespace vst3abi {

template <class T>
T* AttributeList::find(AttrID id) {
    if (!id) return nullptr;
    auto it = values_.find(std::string_view(id));
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

tresult AttributeList::setInt(AttrID id, int64 value) {
    if (!id) return kInvalidArgument;
    values_[id] = value;
    return kResultOk;
}

tresult AttributeList::getInt(AttrID id, int64& value) {
    const int64* v = find<int64>(id);
    if (!v) return kResultFalse;
    value = *v;
    return kResultOk;
}

tresult AttributeList::setFloat(AttrID id, double value) {
    if (!id) return kInvalidArgument;
    values_[id] = value;
    return kResultOk;
}

tresult AttributeList::getFloat(AttrID id, double& value) {
    const double* v = find<double>(id);
    if (!v) return kResultFalse;
    value = *v;
    return kResultOk;
}

tresult AttributeList::setString(AttrID id, const TChar* string) {
    if (!id || !string) return kInvalidArgument;
    values_[id] = std::u16string(string);
    return kResultOk;
}

tresult AttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
    const std::u16string* v = find<std::u16string>(id);
    if (!v || !string || sizeInBytes < sizeof(TChar)) return kResultFalse;
    const std::size_t units = std::min<std::size_t>(v->size(), sizeInBytes / sizeof(TChar) - 1);
    std::memcpy(string, v->data(), units * sizeof(TChar));
    string[units] = 0;
    return kResultOk;
}

tresult AttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
    if (!id || (!data && sizeInBytes)) return kInvalidArgument;
    values_[id] = std::string(static_cast<const char*>(data), sizeInBytes);
    return kResultOk;
}

tresult AttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
    const std::string* v = find<std::string>(id);
    if (!v) return kResultFalse;
    data = v->data();
    sizeInBytes = static_cast<uint32>(v->size());
    return kResultOk;
}

Message::Message() : attributes_(new AttributeList) {}

Message::~Message() { attributes_->release(); }

}  // namespace vst3abi
