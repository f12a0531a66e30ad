#pragma once
// Byte streams: a memory stream that implements IBStream (for hosts and tests), and a reader and a
// writer of little-endian values over any IBStream.
#include <string>
#include <string_view>

#include "vst3/bstream.h"
#include "vst3/object.h"

namespace vst3abi {

class MemoryStream final : public Object<MemoryStream, IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    tresult VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult VST3_API seek(int64 pos, int32 mode, int64* result) override;
    tresult VST3_API tell(int64* pos) override;

    const std::string& bytes() const noexcept { return bytes_; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

// Reads whole values; every read reports whether all its bytes arrived.
class StreamReader {
public:
    explicit StreamReader(IBStream* stream) : stream_(stream) {}
    bool readBytes(void* dest, std::size_t size);
    bool readInt32(int32& v);
    bool readUInt32(uint32& v);
    bool readInt64(int64& v);
    bool readDouble(double& v);
    // Reads up to `size` bytes into `out`; returns the number read.
    std::size_t readUpTo(std::string& out, std::size_t size);

private:
    IBStream* stream_;
};

class StreamWriter {
public:
    explicit StreamWriter(IBStream* stream) : stream_(stream) {}
    bool writeBytes(const void* src, std::size_t size);
    bool writeInt32(int32 v);
    bool writeUInt32(uint32 v);
    bool writeInt64(int64 v);
    bool writeDouble(double v);

private:
    IBStream* stream_;
};

}  // namespace vst3abi
