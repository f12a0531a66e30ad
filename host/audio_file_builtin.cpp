// The audio-file layer of builds without libsndfile: WAV files through the built-in reader and writer.
#include <algorithm>
#include <cctype>

#include "host/audio_file.h"
#include "host/wav_file.h"
#include "platform/paths.h"

namespace korvante::host {

namespace {

// Serves a decoded file block by block.
class WavReader final : public AudioReader {
public:
    explicit WavReader(Audio audio) : audio_(std::move(audio)) {
        format_.sampleRate = audio_.sampleRate;
        format_.channels = static_cast<int>(audio_.channels.size());
        format_.format = audio_.format;
        format_.frames = static_cast<std::int64_t>(audio_.frames());
    }

    std::int64_t read(double* out, std::size_t frames, std::string&) override {
        const std::size_t n = std::min(frames, audio_.frames() - at_);
        const std::size_t channels = audio_.channels.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < channels; ++c) out[i * channels + c] = audio_.channels[c][at_ + i];
        at_ += n;
        return static_cast<std::int64_t>(n);
    }

private:
    Audio audio_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<AudioReader> AudioReader::open(const std::filesystem::path& path, std::string& error) {
    auto audio = readWav(path, error);
    if (!audio) return nullptr;
    return std::make_unique<WavReader>(std::move(*audio));
}

std::unique_ptr<AudioWriter> AudioWriter::create(const std::filesystem::path& path, const AudioFormat& like,
                                                 std::string& error) {
    std::string extension = platform::utf8FromPath(path.extension());
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".wav" && extension != ".wave") {
        error = extension.empty() ? "the output has no extension to name its format (this build writes .wav)"
                                  : "unknown output format '" + extension + "' (this build writes .wav)";
        return nullptr;
    }
    AudioFormat format = like;
    std::string ignored;
    // The input's encoding where the WAV writer has it, else 24-bit integer.
    format.format = wav::kMajorWav | (like.format & 0xFFFF);
    if (!wavHeader(format.format, 1, 48000, 0, ignored)) format.format = wav::kMajorWav | wav::kPcm24;
    return createWavWriter(path, format, error);
}

}  // namespace korvante::host
