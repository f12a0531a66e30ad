#pragma once
// The processor's component state: the byte stream through which the host saves and restores the
// plug-in. All numbers are little-endian:
//
//   "JSFXVST3"                       8-byte magic, no terminator
//   uint32 version                   written as 1; only 0 is refused
//   uint32 N                         slider pairs, at most 4096
//   N x (int32 index, float64 value) slider values in the slider's units
//   uint32 L                         payload length, at most 64 MiB
//   L bytes                          what the program's serialize section wrote
//   int32 bypass                     non-zero = bypassed; a missing field reads as 0
//
// Parsing is all-or-nothing: a caller changes nothing unless the whole state was read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vst3/bstream.h"

namespace jsfx::vst3 {

inline constexpr std::uint32_t kStateVersion = 1;
inline constexpr std::uint32_t kMaxStateSliders = 4096;
inline constexpr std::uint32_t kMaxStatePayload = 64u * 1024u * 1024u;

struct SliderValue {
    std::int32_t index;
    double value;
};

struct ComponentState {
    std::vector<SliderValue> sliders;
    std::string payload;
    bool bypassed = false;
};

enum class StateError {
    none,
    truncated,        // a field before the bypass flag is cut short
    wrongMagic,
    versionZero,
    tooManySliders,   // N above 4096
    payloadTooLarge,  // L above 64 MiB
};

struct StateParseResult {
    std::optional<ComponentState> state;  // present exactly when error is none
    StateError error = StateError::none;

    explicit operator bool() const noexcept { return state.has_value(); }
};

// The stream bytes of `state`.
std::string encodeComponentState(const ComponentState& state);

// Reads a state from bytes.
StateParseResult parseState(std::string_view bytes);

// Reads a state from a host stream, from its current position; reads no more than the state.
StateParseResult parseState(::vst3abi::IBStream* stream);

}  // namespace jsfx::vst3
