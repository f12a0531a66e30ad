#pragma once
// Host-side parameter changes for one process call: a list of queues, each holding the points of one
// parameter. Used by our command-line host and by tests. Capacity is reserved up front so that
// filling it for a block does not allocate.
#include <vector>

#include "vst3/object.h"
#include "vst3/parameter_changes.h"

namespace vst3abi {

class ParamValueQueue final : public Object<ParamValueQueue, IParamValueQueue> {
public:
    explicit ParamValueQueue(ParamID id) : id_(id) {}
    ParamID VST3_API getParameterId() override { return id_; }
    int32 VST3_API getPointCount() override { return static_cast<int32>(points_.size()); }
    tresult VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    tresult VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

private:
    struct Point {
        int32 offset;
        ParamValue value;
    };
    ParamID id_;
    std::vector<Point> points_;
};

class ParameterChanges final : public Object<ParameterChanges, IParameterChanges> {
public:
    ~ParameterChanges() override;
    int32 VST3_API getParameterCount() override { return static_cast<int32>(queues_.size()); }
    IParamValueQueue* VST3_API getParameterData(int32 index) override;
    IParamValueQueue* VST3_API addParameterData(const ParamID& id, int32& index) override;

    // Appends a point to the queue of `id`, creating the queue when needed.
    void add(ParamID id, int32 offset, ParamValue value);
    void clear();

private:
    std::vector<ParamValueQueue*> queues_;
};

}  // namespace vst3abi
