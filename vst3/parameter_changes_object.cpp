#include "vst3/parameter_changes_object.h"

namespace vst3abi {

tresult ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= static_cast<int32>(points_.size())) return kInvalidArgument;
    sampleOffset = points_[static_cast<std::size_t>(index)].offset;
    value = points_[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    index = static_cast<int32>(points_.size());
    points_.push_back({sampleOffset, value});
    return kResultOk;
}

ParameterChanges::~ParameterChanges() { clear(); }

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    return index >= 0 && index < static_cast<int32>(queues_.size()) ? queues_[static_cast<std::size_t>(index)] : nullptr;
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (std::size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i]->getParameterId() == id) {
            index = static_cast<int32>(i);
            return queues_[i];
        }
    }
    index = static_cast<int32>(queues_.size());
    queues_.push_back(new ParamValueQueue(id));
    return queues_.back();
}

void ParameterChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    int32 point = 0;
    addParameterData(id, index)->addPoint(offset, value, point);
}

void ParameterChanges::clear() {
    for (auto* q : queues_) q->release();
    queues_.clear();
}

}  // namespace vst3abi
