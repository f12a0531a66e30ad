// The generic helpers: interface queries and reference counts, byte streams, messages.
#include <gtest/gtest.h>

#include "vst3/component.h"
#include "vst3/message_object.h"
#include "vst3/stream.h"

namespace vst3abi {
namespace {

int destroyed = 0;

class Thing final : public Object<Thing, IComponent, IConnectionPoint> {
public:
    ~Thing() override { ++destroyed; }
    tresult VST3_API initialize(FUnknown*) override { return kResultOk; }
    tresult VST3_API terminate() override { return kResultOk; }
    tresult VST3_API getControllerClassId(TUID) override { return kResultOk; }
    tresult VST3_API setIoMode(IoMode) override { return kResultOk; }
    int32 VST3_API getBusCount(MediaType, BusDirection) override { return 0; }
    tresult VST3_API getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kResultOk; }
    tresult VST3_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kResultOk; }
    tresult VST3_API activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
    tresult VST3_API setActive(TBool) override { return kResultOk; }
    tresult VST3_API setState(IBStream*) override { return kResultOk; }
    tresult VST3_API getState(IBStream*) override { return kResultOk; }
    tresult VST3_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult VST3_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult VST3_API notify(IMessage*) override { return kResultOk; }
};

TEST(Object, AnswersInterfacesAndTheirBasesAndCountsReferences) {
    destroyed = 0;
    auto* thing = new Thing;
    void* obj = nullptr;
    ASSERT_EQ(thing->queryInterface(IPluginBase::iid.data(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IPluginBase*>(static_cast<IComponent*>(thing)));
    ASSERT_EQ(thing->queryInterface(IConnectionPoint::iid.data(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IConnectionPoint*>(thing));
    ASSERT_EQ(thing->queryInterface(FUnknown::iid.data(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<FUnknown*>(static_cast<IComponent*>(thing)));
    EXPECT_EQ(thing->queryInterface(IMessage::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(thing->queryInterface(IMessage::iid.data(), nullptr), kInvalidArgument);
    // 1 at creation + 3 successful queries.
    EXPECT_EQ(thing->release(), 3u);
    thing->release();
    thing->release();
    EXPECT_EQ(destroyed, 0);
    thing->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Stream, LittleEndianValuesRoundTripAndShortReadsFail) {
    auto stream = Ptr<MemoryStream>::adopt(new MemoryStream);
    StreamWriter w(stream.get());
    ASSERT_TRUE(w.writeInt32(-2));
    ASSERT_TRUE(w.writeUInt32(0x01020304));
    ASSERT_TRUE(w.writeInt64(-3));
    ASSERT_TRUE(w.writeDouble(0.1));
    EXPECT_EQ(stream->bytes().substr(4, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(stream->bytes().size(), 24u);

    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    StreamReader r(stream.get());
    int32 a = 0;
    uint32 b = 0;
    int64 c = 0;
    double d = 0;
    EXPECT_TRUE(r.readInt32(a) && r.readUInt32(b) && r.readInt64(c) && r.readDouble(d));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0x01020304u);
    EXPECT_EQ(c, -3);
    EXPECT_EQ(d, 0.1);
    EXPECT_FALSE(r.readInt32(a)) << "nothing left";

    int64 pos = 0;
    EXPECT_EQ(stream->seek(-2, IBStream::kIBSeekEnd, &pos), kResultOk);
    EXPECT_EQ(pos, 22);
    EXPECT_FALSE(r.readInt32(a)) << "only two bytes left";
    EXPECT_EQ(stream->seek(-1, IBStream::kIBSeekSet, nullptr), kInvalidArgument);
}

TEST(Message, CarriesTypedAttributes) {
    auto message = Ptr<Message>::adopt(new Message);
    message->setMessageID("jsfx.shared");
    EXPECT_STREQ(message->getMessageID(), "jsfx.shared");
    IAttributeList* a = message->getAttributes();
    ASSERT_NE(a, nullptr);
    a->setInt("id", 42);
    a->setFloat("f", 0.5);
    a->setString("s", u"hi");
    int64 i = 0;
    double f = 0;
    TChar s[8];
    EXPECT_EQ(a->getInt("id", i), kResultOk);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(a->getFloat("f", f), kResultOk);
    EXPECT_EQ(f, 0.5);
    EXPECT_EQ(a->getString("s", s, sizeof s), kResultOk);
    EXPECT_EQ(std::u16string(s), u"hi");
    EXPECT_EQ(a->getInt("f", i), kResultFalse) << "a float is not an int";
    EXPECT_EQ(a->getInt("missing", i), kResultFalse);
}

TEST(Text, Utf8AndUtf16Conversions) {
    char16 wide[8];
    copyText(wide, 8, "Stereo In");
    EXPECT_EQ(std::u16string(wide), u"Stereo ");
    copyText(wide, 8, "\xD0\x96x");  // Cyrillic Zhe
    EXPECT_EQ(std::u16string(wide), u"\u0416x");
    char narrow[8];
    toUtf8(u"\u0416abc", 8, narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "\xD0\x96" "abc");
    toUtf8(u"abcdefgh", 8, narrow, 4);
    EXPECT_STREQ(narrow, "abc");
}

}  // namespace
}  // namespace vst3abi
