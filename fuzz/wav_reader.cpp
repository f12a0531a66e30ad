// A WAV file as the host's built-in reader takes it: the whole image decoded at once, and the same
// bytes as a file read block by block (the render's way). Both must agree on the format and on every
// sample. Float samples come through as they are, NaN and infinities included (as libsndfile gives
// them): the plug-in takes such input as silence.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/sandbox.h"
#include "host/wav_file.h"

namespace {

using korvante::fuzz::check;

// Samples per block, whatever the channel count; blocks of an odd number of frames end anywhere.
constexpr std::size_t kBlockSamples = 4099;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = korvante::fuzz::sandbox() / "input.wav";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto whole = korvante::host::decodeWav(bytes, error);
    korvante::fuzz::writeFile(file, bytes);
    std::string streamError;
    auto reader = korvante::host::openWavReader(file, streamError);
    check(reader || !whole, "a decodable image does not open as a file");
    if (!reader) return 0;

    const int channels = reader->format().channels;
    check(channels > 0, "a reader without channels");
    const std::size_t blockFrames = std::max<std::size_t>(1, kBlockSamples / static_cast<std::size_t>(channels)) | 1;
    std::vector<double> block(blockFrames * static_cast<std::size_t>(channels));
    std::vector<double> streamed;
    for (;;) {
        const std::int64_t got = reader->read(block.data(), blockFrames, streamError);
        if (got <= 0) break;
        check(static_cast<std::size_t>(got) <= blockFrames, "a read returned more frames than asked");
        streamed.insert(streamed.end(), block.begin(), block.begin() + got * channels);
    }
    if (!whole) return 0;
    check(whole->channels.size() == static_cast<std::size_t>(channels), "channel counts differ");
    check(whole->frames() * static_cast<std::size_t>(channels) == streamed.size(), "frame counts differ");
    for (std::size_t f = 0; f < whole->frames(); ++f)
        for (int c = 0; c < channels; ++c)
            check(std::memcmp(&whole->channels[static_cast<std::size_t>(c)][f],
                              &streamed[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)], 8) == 0,
                  "a sample differs between the two readers");
    return 0;
}
