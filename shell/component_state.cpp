#include "shell/component_state.h"

#include <cstring>

#include "vst3/stream.h"

namespace jsfx::vst3 {

namespace {

constexpr char kMagic[8] = {'J', 'S', 'F', 'X', 'V', 'S', 'T', '3'};

template <class T>
void appendLittleEndian(std::string& out, T value) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    std::uint64_t bits = 0;
    if constexpr (sizeof(T) == 4) {
        std::uint32_t u = 0;
        std::memcpy(&u, &value, 4);
        bits = u;
    } else {
        std::memcpy(&bits, &value, 8);
    }
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

template <class T>
T fromLittleEndian(const unsigned char* b) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    T value;
    if constexpr (sizeof(T) == 4) {
        const auto u = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &u, 4);
    } else {
        std::memcpy(&value, &bits, 8);
    }
    return value;
}

// Reads from bytes in memory.
class ByteSource {
public:
    explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}
    bool read(void* dest, std::size_t size) {
        if (bytes_.size() - position_ < size) return false;
        std::memcpy(dest, bytes_.data() + position_, size);
        position_ += size;
        return true;
    }
    bool readPayload(std::string& out, std::size_t size) {
        if (bytes_.size() - position_ < size) return false;
        out.assign(bytes_.data() + position_, size);
        position_ += size;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Reads from a host stream; a payload grows as its bytes arrive, so a lying length costs nothing.
class StreamSource {
public:
    explicit StreamSource(::vst3abi::IBStream* stream) : reader_(stream) {}
    bool read(void* dest, std::size_t size) { return reader_.readBytes(dest, size); }
    bool readPayload(std::string& out, std::size_t size) { return reader_.readUpTo(out, size) == size; }

private:
    ::vst3abi::StreamReader reader_;
};

template <class T, class Source>
bool readValue(Source& source, T& value) {
    unsigned char b[sizeof(T)];
    if (!source.read(b, sizeof b)) return false;
    value = fromLittleEndian<T>(b);
    return true;
}

StateParseResult failure(StateError error) { return {std::nullopt, error}; }

template <class Source>
StateParseResult parseFrom(Source& source) {
    char magic[sizeof kMagic];
    if (!source.read(magic, sizeof magic)) return failure(StateError::truncated);
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return failure(StateError::wrongMagic);

    std::uint32_t version = 0;
    if (!readValue(source, version)) return failure(StateError::truncated);
    if (version == 0) return failure(StateError::versionZero);

    std::uint32_t count = 0;
    if (!readValue(source, count)) return failure(StateError::truncated);
    if (count > kMaxStateSliders) return failure(StateError::tooManySliders);

    ComponentState state;
    state.sliders.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        SliderValue pair{};
        if (!readValue(source, pair.index) || !readValue(source, pair.value)) return failure(StateError::truncated);
        state.sliders.push_back(pair);
    }

    std::uint32_t length = 0;
    if (!readValue(source, length)) return failure(StateError::truncated);
    if (length > kMaxStatePayload) return failure(StateError::payloadTooLarge);
    if (!source.readPayload(state.payload, length)) return failure(StateError::truncated);

    std::int32_t bypass = 0;
    if (!readValue(source, bypass)) bypass = 0;  // the field is optional
    state.bypassed = bypass != 0;
    return {std::move(state), StateError::none};
}

}  // namespace

std::string encodeComponentState(const ComponentState& state) {
    std::string out;
    out.reserve(24 + 12 * state.sliders.size() + state.payload.size());
    out.append(kMagic, sizeof kMagic);
    appendLittleEndian(out, kStateVersion);
    appendLittleEndian(out, static_cast<std::uint32_t>(state.sliders.size()));
    for (const SliderValue& s : state.sliders) {
        appendLittleEndian(out, s.index);
        appendLittleEndian(out, s.value);
    }
    appendLittleEndian(out, static_cast<std::uint32_t>(state.payload.size()));
    out += state.payload;
    appendLittleEndian(out, static_cast<std::int32_t>(state.bypassed ? 1 : 0));
    return out;
}

StateParseResult parseState(std::string_view bytes) {
    ByteSource source(bytes);
    return parseFrom(source);
}

StateParseResult parseState(::vst3abi::IBStream* stream) {
    if (!stream) return failure(StateError::truncated);
    StreamSource source(stream);
    return parseFrom(source);
}

}  // namespace jsfx::vst3
