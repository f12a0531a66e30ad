#pragma once
// IPluginBase: initialise and terminate, the first and last calls on a plug-in object.
#include "vst3/base.h"

namespace vst3abi {

class IPluginBase : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

    virtual tresult VST3_API initialize(FUnknown* context) = 0;
    virtual tresult VST3_API terminate() = 0;

protected:
    ~IPluginBase() = default;
};

}  // namespace vst3abi
