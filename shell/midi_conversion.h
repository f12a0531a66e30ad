#pragma once
// Conversion between the host's note and controller events and the program's MIDI bytes.
#include <optional>

#include "runtime/program.h"
#include "vst3/events.h"

namespace jsfx::vst3 {

// A host event as a MIDI message on bus 0, or nothing for kinds the program does not receive.
std::optional<MidiEvent> midiFromHostEvent(const ::vst3abi::Event& event);
// A program MIDI message as a host event on bus 0, or nothing for messages hosts do not take.
std::optional<::vst3abi::Event> hostEventFromMidi(const MidiEvent& midi);

}  // namespace jsfx::vst3
