#pragma once
// The VST 3 binary interface: basic types, result codes, interface ids and FUnknown.
//
// Our own declaration of the interface, written from its public description. Interfaces are plain
// abstract classes with single inheritance, so their vtables have the COM layout on every compiler we
// build with. Structures use natural alignment, as the interface defines them on 64-bit targets.
//
// Two things differ between Windows and other platforms and are decided here, once:
//  - the byte order inside interface and class ids (COM order on Windows, big-endian elsewhere);
//  - the result code values (COM HRESULTs on Windows, small integers elsewhere).
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define VST3_COM_COMPATIBLE 1
#define VST3_API __stdcall
#else
#define VST3_COM_COMPATIBLE 0
#define VST3_API
#endif

namespace vst3abi {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using tresult = int32;
using TBool = uint8;
using FIDString = const char8*;
using TUID = char[16];
using ParamID = uint32;
using ParamValue = double;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using KnobMode = int32;
using TimerInterval = uint64;
using FileDescriptor = int;

#if VST3_COM_COMPATIBLE
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002L);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057L);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001L);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005L);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFL);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000EL);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif
inline constexpr tresult kResultTrue = kResultOk;

// A 16-byte id built from the four 32-bit words the interface documentation gives.
struct Uid {
    char bytes[16];

    const char* data() const noexcept { return bytes; }
    bool operator==(const char* other) const noexcept { return other && std::memcmp(bytes, other, 16) == 0; }
};

constexpr char byteOf(uint32 word, int shift) { return static_cast<char>((word >> shift) & 0xFF); }

enum class UidOrder { com, bigEndian };

// The 16 bytes of an id in the given order: COM's GUID layout stores the first word and the two
// halves of the second little-endian; elsewhere all four words are stored big-endian.
constexpr Uid makeUidInOrder(UidOrder order, uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    if (order == UidOrder::com)
        return Uid{{byteOf(l1, 0), byteOf(l1, 8), byteOf(l1, 16), byteOf(l1, 24), byteOf(l2, 16), byteOf(l2, 24),
                    byteOf(l2, 0), byteOf(l2, 8), byteOf(l3, 24), byteOf(l3, 16), byteOf(l3, 8), byteOf(l3, 0),
                    byteOf(l4, 24), byteOf(l4, 16), byteOf(l4, 8), byteOf(l4, 0)}};
    return Uid{{byteOf(l1, 24), byteOf(l1, 16), byteOf(l1, 8), byteOf(l1, 0), byteOf(l2, 24), byteOf(l2, 16),
                byteOf(l2, 8), byteOf(l2, 0), byteOf(l3, 24), byteOf(l3, 16), byteOf(l3, 8), byteOf(l3, 0),
                byteOf(l4, 24), byteOf(l4, 16), byteOf(l4, 8), byteOf(l4, 0)}};
}

inline constexpr UidOrder kPlatformUidOrder = VST3_COM_COMPATIBLE ? UidOrder::com : UidOrder::bigEndian;

// An id from the four 32-bit words the interface documentation gives, in this platform's order.
constexpr Uid makeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    return makeUidInOrder(kPlatformUidOrder, l1, l2, l3, l4);
}

class FUnknown {
public:
    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

    virtual tresult VST3_API queryInterface(const TUID interfaceId, void** obj) = 0;
    virtual uint32 VST3_API addRef() = 0;
    virtual uint32 VST3_API release() = 0;

protected:
    ~FUnknown() = default;
};

// Copies an ASCII/UTF-8 text into a fixed char field, truncating and always terminating.
inline void copyText(char8* dest, std::size_t size, const char* src) {
    std::size_t i = 0;
    for (; src && src[i] && i + 1 < size; ++i) dest[i] = src[i];
    for (; i < size; ++i) dest[i] = 0;
}

// Copies a UTF-8 text into a UTF-16 field (code points above U+FFFF become '?'), terminated.
void copyText(char16* dest, std::size_t size, const char* src);
// UTF-16 (terminated, at most `size` units) to UTF-8.
void toUtf8(const char16* src, std::size_t size, char* dest, std::size_t destSize);

}  // namespace vst3abi
