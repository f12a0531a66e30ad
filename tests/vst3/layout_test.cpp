// The binary layout hosts rely on: id byte order and structure sizes and offsets (64-bit targets).
#include <gtest/gtest.h>

#include <cstddef>

#include "vst3/audio_processor.h"
#include "vst3/component.h"
#include "vst3/edit_controller.h"
#include "vst3/events.h"
#include "vst3/factory.h"
#include "vst3/view.h"

namespace vst3abi {
namespace {

std::string bytesOf(const Uid& uid) { return std::string(uid.bytes, 16); }

TEST(InterfaceIds, ByteOrderPerPlatform) {
    // IComponent: E831FF31-F2D54301-928EBBEE-25697802.
    const Uid com = makeUidInOrder(UidOrder::com, 0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    const Uid big = makeUidInOrder(UidOrder::bigEndian, 0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    EXPECT_EQ(bytesOf(com), std::string("\x31\xFF\x31\xE8\xD5\xF2\x01\x43\x92\x8E\xBB\xEE\x25\x69\x78\x02", 16));
    EXPECT_EQ(bytesOf(big), std::string("\xE8\x31\xFF\x31\xF2\xD5\x43\x01\x92\x8E\xBB\xEE\x25\x69\x78\x02", 16));
#if defined(_WIN32)
    EXPECT_EQ(bytesOf(IComponent::iid), bytesOf(com));
#else
    EXPECT_EQ(bytesOf(IComponent::iid), bytesOf(big));
#endif
    // FUnknown is the COM IUnknown id in either order.
    EXPECT_EQ(bytesOf(makeUidInOrder(UidOrder::com, 0, 0, 0xC0000000, 0x46)),
              std::string("\0\0\0\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 16));
}

TEST(Structures, SizesAndOffsetsMatchTheBinaryInterface) {
    EXPECT_EQ(sizeof(PFactoryInfo), 452u);
    EXPECT_EQ(sizeof(PClassInfo), 116u);
    EXPECT_EQ(sizeof(PClassInfo2), 440u);
    EXPECT_EQ(offsetof(PClassInfo2, classFlags), 116u);
    EXPECT_EQ(offsetof(PClassInfo2, sdkVersion), 376u);
    EXPECT_EQ(sizeof(PClassInfoW), 696u);
    EXPECT_EQ(offsetof(PClassInfoW, name), 52u);
    EXPECT_EQ(offsetof(PClassInfoW, classFlags), 180u);
    EXPECT_EQ(offsetof(PClassInfoW, vendor), 312u);
    EXPECT_EQ(sizeof(BusInfo), 276u);
    EXPECT_EQ(offsetof(BusInfo, busType), 268u);
    EXPECT_EQ(sizeof(ParameterInfo), 792u);
    EXPECT_EQ(offsetof(ParameterInfo, stepCount), 772u);
    EXPECT_EQ(offsetof(ParameterInfo, defaultNormalizedValue), 776u);
    EXPECT_EQ(offsetof(ParameterInfo, flags), 788u);
    EXPECT_EQ(sizeof(ProcessSetup), 24u);
    EXPECT_EQ(offsetof(ProcessSetup, sampleRate), 16u);
    EXPECT_EQ(sizeof(AudioBusBuffers), 24u);
    EXPECT_EQ(offsetof(AudioBusBuffers, channelBuffers32), 16u);
    EXPECT_EQ(sizeof(ProcessData), 80u);
    EXPECT_EQ(offsetof(ProcessData, inputs), 24u);
    EXPECT_EQ(offsetof(ProcessData, processContext), 72u);
    EXPECT_EQ(sizeof(ProcessContext), 112u);
    EXPECT_EQ(offsetof(ProcessContext, tempo), 72u);
    EXPECT_EQ(offsetof(ProcessContext, timeSigNumerator), 80u);
    EXPECT_EQ(offsetof(ProcessContext, chord), 88u);
    EXPECT_EQ(offsetof(ProcessContext, frameRate), 96u);
    EXPECT_EQ(offsetof(ProcessContext, samplesToNextClock), 104u);
    EXPECT_EQ(sizeof(Event), 48u);
    EXPECT_EQ(offsetof(Event, ppqPosition), 8u);
    EXPECT_EQ(offsetof(Event, type), 18u);
    EXPECT_EQ(offsetof(Event, noteOn), 24u);
    EXPECT_EQ(sizeof(ViewRect), 16u);
}

}  // namespace
}  // namespace vst3abi
