// The audio-file layer of builds without libsndfile: WAV files through the built-in reader and writer.
#include <algorithm>
#include <cctype>

#include "host/audio_file.h"
#include "host/wav_file.h"
#include "platform/paths.h"

namespace korvante::host {

std::unique_ptr<AudioReader> AudioReader::open(const std::filesystem::path& path, std::string& error) {
    return openWavReader(path, error);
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
