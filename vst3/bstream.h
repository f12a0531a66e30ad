#pragma once
// IBStream: the byte stream through which hosts pass component and controller state.
#include "vst3/base.h"

namespace vst3abi {

class IBStream : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur, kIBSeekEnd };

    virtual tresult VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult VST3_API seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult VST3_API tell(int64* pos) = 0;

protected:
    ~IBStream() = default;
};

}  // namespace vst3abi
