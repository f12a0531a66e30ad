#pragma once
// IHostApplication: the host context handed to initialize; creates messages for the plug-in.
#include "vst3/base.h"

namespace vst3abi {

class IHostApplication : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

    virtual tresult VST3_API getName(String128 name) = 0;
    virtual tresult VST3_API createInstance(TUID cid, TUID interfaceId, void** obj) = 0;

protected:
    ~IHostApplication() = default;
};

}  // namespace vst3abi
