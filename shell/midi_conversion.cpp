#include "shell/midi_conversion.h"

#include <algorithm>
#include <cmath>

namespace jsfx::vst3 {

namespace {

using ::vst3abi::Event;

std::uint8_t level127(float v) {
    const double c = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(c * 127.0));
}

std::uint8_t channelNibble(int channel) { return static_cast<std::uint8_t>(channel & 0x0F); }
std::uint8_t dataByte(int v) { return static_cast<std::uint8_t>(v & 0x7F); }

// Pseudo controller numbers of the legacy controller event.
constexpr int kChannelPressure = 128;
constexpr int kPitchBend = 129;
constexpr int kProgramChange = 130;
constexpr int kPolyPressure = 131;

}  // namespace

std::optional<MidiEvent> midiFromHostEvent(const Event& e) {
    MidiEvent m{e.sampleOffset, 0, 0, 0, 0};
    switch (e.type) {
        case Event::kNoteOnEvent:
            m.status = static_cast<std::uint8_t>(0x90 | channelNibble(e.noteOn.channel));
            m.data1 = dataByte(e.noteOn.pitch);
            m.data2 = level127(e.noteOn.velocity);
            return m;
        case Event::kNoteOffEvent:
            m.status = static_cast<std::uint8_t>(0x80 | channelNibble(e.noteOff.channel));
            m.data1 = dataByte(e.noteOff.pitch);
            m.data2 = level127(e.noteOff.velocity);
            return m;
        case Event::kPolyPressureEvent:
            m.status = static_cast<std::uint8_t>(0xA0 | channelNibble(e.polyPressure.channel));
            m.data1 = dataByte(e.polyPressure.pitch);
            m.data2 = level127(e.polyPressure.pressure);
            return m;
        case Event::kLegacyMIDICCOutEvent: {
            const auto& cc = e.midiCCOut;
            const std::uint8_t ch = channelNibble(cc.channel);
            if (cc.controlNumber <= 127) {
                m.status = static_cast<std::uint8_t>(0xB0 | ch);
                m.data1 = cc.controlNumber;
                m.data2 = dataByte(cc.value);
                return m;
            }
            switch (cc.controlNumber) {
                case kChannelPressure: m.status = static_cast<std::uint8_t>(0xD0 | ch); m.data1 = dataByte(cc.value); return m;
                case kPitchBend:
                    m.status = static_cast<std::uint8_t>(0xE0 | ch);
                    m.data1 = dataByte(cc.value);
                    m.data2 = dataByte(cc.value2);
                    return m;
                case kProgramChange: m.status = static_cast<std::uint8_t>(0xC0 | ch); m.data1 = dataByte(cc.value); return m;
                case kPolyPressure:
                    m.status = static_cast<std::uint8_t>(0xA0 | ch);
                    m.data1 = dataByte(cc.value);
                    m.data2 = dataByte(cc.value2);
                    return m;
                default: return std::nullopt;
            }
        }
        default: return std::nullopt;
    }
}

std::optional<Event> hostEventFromMidi(const MidiEvent& m) {
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = m.offset;
    const auto channel = static_cast<std::int16_t>(m.status & 0x0F);
    const int kind = m.status & 0xF0;
    auto legacy = [&](int controller) {
        e.type = Event::kLegacyMIDICCOutEvent;
        e.midiCCOut.controlNumber = static_cast<std::uint8_t>(controller);
        e.midiCCOut.channel = static_cast<std::int8_t>(channel);
        e.midiCCOut.value = static_cast<std::int8_t>(m.data1 & 0x7F);
        e.midiCCOut.value2 = static_cast<std::int8_t>(m.data2 & 0x7F);
        return e;
    };
    if (kind == 0x90 && m.data2 > 0) {
        e.type = Event::kNoteOnEvent;
        e.noteOn = {channel, static_cast<std::int16_t>(m.data1), 0.0f, m.data2 / 127.0f, 0, -1};
        return e;
    }
    if (kind == 0x80 || kind == 0x90) {
        e.type = Event::kNoteOffEvent;
        e.noteOff = {channel, static_cast<std::int16_t>(m.data1), m.data2 / 127.0f, -1, 0.0f};
        return e;
    }
    if (kind == 0xB0) {
        legacy(m.data1);
        e.midiCCOut.value = static_cast<std::int8_t>(m.data2 & 0x7F);
        e.midiCCOut.value2 = 0;
        return e;
    }
    switch (kind) {
        case 0xA0: return legacy(kPolyPressure);
        case 0xC0: return legacy(kProgramChange);
        case 0xD0: return legacy(kChannelPressure);
        case 0xE0: return legacy(kPitchBend);
        default: return std::nullopt;
    }
}

}  // namespace jsfx::vst3
