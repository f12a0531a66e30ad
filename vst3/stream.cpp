#include "vst3/stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vst3abi {

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
    const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t n = std::min<std::size_t>(available, static_cast<std::size_t>(numBytes));
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (numBytesRead) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
    const std::size_t n = static_cast<std::size_t>(numBytes);
    if (bytes_.size() < position_ + n) bytes_.resize(position_ + n);
    if (n) std::memcpy(bytes_.data() + position_, buffer, n);
    position_ += n;
    if (numBytesWritten) *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    int64 base = 0;
    switch (mode) {
        case kIBSeekSet: base = 0; break;
        case kIBSeekCur: base = static_cast<int64>(position_); break;
        case kIBSeekEnd: base = static_cast<int64>(bytes_.size()); break;
        default: return kInvalidArgument;
    }
    if ((pos > 0 && base > INT64_MAX - pos) || base + pos < 0) return kInvalidArgument;
    position_ = static_cast<std::size_t>(base + pos);
    if (result) *result = static_cast<int64>(position_);
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (!pos) return kInvalidArgument;
    *pos = static_cast<int64>(position_);
    return kResultOk;
}

namespace {

template <class T>
bool readLittleEndian(StreamReader& r, T& v) {
    unsigned char b[sizeof(T)];
    if (!r.readBytes(b, sizeof b)) return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    if constexpr (sizeof(T) == 4) {
        const auto w = static_cast<std::uint32_t>(bits);
        std::memcpy(&v, &w, 4);
    } else {
        std::memcpy(&v, &bits, 8);
    }
    return true;
}

template <class T>
bool writeLittleEndian(StreamWriter& w, T v) {
    std::uint64_t bits = 0;
    if constexpr (sizeof(T) == 4) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        bits = u;
    } else {
        std::memcpy(&bits, &v, 8);
    }
    unsigned char b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
    return w.writeBytes(b, sizeof b);
}

}  // namespace

bool StreamReader::readBytes(void* dest, std::size_t size) {
    auto* out = static_cast<char*>(dest);
    while (size > 0) {
        const int32 chunk = static_cast<int32>(std::min<std::size_t>(size, 1u << 30));
        int32 got = 0;
        if (!stream_ || stream_->read(out, chunk, &got) != kResultOk || got <= 0 || got > chunk) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::size_t StreamReader::readUpTo(std::string& out, std::size_t size) {
    out.clear();
    char buffer[65536];
    while (out.size() < size) {
        const int32 chunk = static_cast<int32>(std::min<std::size_t>(size - out.size(), sizeof buffer));
        int32 got = 0;
        if (!stream_ || stream_->read(buffer, chunk, &got) != kResultOk || got <= 0 || got > chunk) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out.size();
}

bool StreamReader::readInt32(int32& v) { return readLittleEndian(*this, v); }
bool StreamReader::readUInt32(uint32& v) { return readLittleEndian(*this, v); }
bool StreamReader::readInt64(int64& v) { return readLittleEndian(*this, v); }
bool StreamReader::readDouble(double& v) { return readLittleEndian(*this, v); }

bool StreamWriter::writeBytes(const void* src, std::size_t size) {
    auto* in = static_cast<const char*>(src);
    while (size > 0) {
        const int32 chunk = static_cast<int32>(std::min<std::size_t>(size, 1u << 30));
        int32 put = 0;
        if (!stream_ || stream_->write(const_cast<char*>(in), chunk, &put) != kResultOk || put <= 0 || put > chunk)
            return false;
        in += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool StreamWriter::writeInt32(int32 v) { return writeLittleEndian(*this, v); }
bool StreamWriter::writeUInt32(uint32 v) { return writeLittleEndian(*this, v); }
bool StreamWriter::writeInt64(int64 v) { return writeLittleEndian(*this, v); }
bool StreamWriter::writeDouble(double v) { return writeLittleEndian(*this, v); }

}  // namespace vst3abi
