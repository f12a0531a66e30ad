// What both audio-file layers share: clip counting and whole-file reading and writing through the
// block readers and writers.
#include <algorithm>

#include "host/audio_file.h"

namespace korvante::host {

bool isIntegerEncoding(int format) {
    switch (format & 0xFFFF) {
        case 0x0006:  // float
        case 0x0007:  // double
        case 0x0060:  // Vorbis
        case 0x0064:  // Opus
        case 0x0080:  // MPEG layers I, II, III
        case 0x0081:
        case 0x0082:
            return false;
        default:
            return true;
    }
}

bool AudioWriter::write(const double* frames, std::size_t count, std::string& error) {
    if (isIntegerEncoding(format_.format)) {
        const std::size_t samples = count * static_cast<std::size_t>(format_.channels);
        clipped_ += static_cast<std::uint64_t>(
            std::count_if(frames, frames + samples, [](double x) { return x >= 1.0 || x < -1.0; }));
    }
    return put(frames, count, error);
}

std::optional<Audio> readAudio(const std::filesystem::path& path, std::string& error) {
    auto reader = AudioReader::open(path, error);
    if (!reader) return std::nullopt;
    return readAll(*reader, error);
}

std::optional<Audio> readAll(AudioReader& reader, std::string& error) {
    const auto channels = static_cast<std::size_t>(reader.format().channels);
    Audio audio;
    audio.sampleRate = reader.format().sampleRate;
    audio.format = reader.format().format;
    audio.channels.assign(channels, {});
    std::vector<double> block(4096 * channels);
    for (;;) {
        const std::int64_t got = reader.read(block.data(), 4096, error);
        if (got < 0) return std::nullopt;
        if (got == 0) return audio;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i)
            for (std::size_t c = 0; c < channels; ++c) audio.channels[c].push_back(block[i * channels + c]);
    }
}

bool writeAudio(const std::filesystem::path& path, const Audio& audio, std::string& error) {
    AudioFormat like;
    like.sampleRate = audio.sampleRate;
    like.channels = static_cast<int>(audio.channels.size());
    like.format = audio.format;
    auto writer = AudioWriter::create(path, like, error);
    if (!writer) return false;
    const std::size_t channels = audio.channels.size();
    std::vector<double> block;
    for (std::size_t at = 0; at < audio.frames(); at += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, audio.frames() - at);
        block.resize(n * channels);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < channels; ++c) block[i * channels + c] = audio.channels[c][at + i];
        if (!writer->write(block.data(), n, error)) return false;
    }
    return writer->finish(error);
}

}  // namespace korvante::host
