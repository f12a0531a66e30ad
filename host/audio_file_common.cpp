// What both audio-file layers share: clip counting and whole-file reading and writing through the
// block readers and writers.
#include <algorithm>
#include <cctype>

#include "host/audio_file.h"
#include "host/output_file.h"
#include "host/wav_file.h"
#include "platform/paths.h"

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

std::string inputPathProblem(const std::filesystem::path& path) {
    if (isStandardStream(path)) return {};
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "it is a folder, not an audio file";
    return {};
}

int outputMajorFormat(const std::filesystem::path& path, std::string& error) {
    std::string extension = platform::utf8FromPath(path.extension());
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int preferred = 0;
    if (const int major = extension.size() > 1 ? majorFormatForExtension(extension.substr(1), preferred) : 0)
        return major;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        error = "it is a folder (--out-dir DIR renders into a folder)";
        return 0;
    }
    if (isStandardStream(path) || (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)))
        return wav::kMajorWav;
    error = extension.empty() ? "the output has no extension to name its format (" + knownOutputExtensions() + ")"
                              : "unknown output format '" + extension + "' (" + knownOutputExtensions() + ")";
    return 0;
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
