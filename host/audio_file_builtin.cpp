// The audio-file layer of builds without libsndfile: WAV files through the built-in reader and writer.
#include "host/audio_file.h"
#include "host/wav_file.h"
#include "platform/paths.h"

namespace korvante::host {

std::unique_ptr<AudioReader> AudioReader::open(const std::filesystem::path& path, std::string& error) {
    error = inputPathProblem(path);
    return error.empty() ? openWavReader(path, error) : nullptr;
}

int majorFormatForExtension(const std::string& extension, int& preferredSubtype) {
    preferredSubtype = 0;
    return extension == "wav" || extension == "wave" ? wav::kMajorWav : 0;
}

std::string knownOutputExtensions() { return "this build writes .wav"; }

std::unique_ptr<AudioWriter> AudioWriter::create(const std::filesystem::path& path, const AudioFormat& like,
                                                 std::string& error) {
    if (!outputMajorFormat(path, error)) return nullptr;
    AudioFormat format = like;
    std::string ignored;
    // The input's encoding where the WAV writer has it, else 24-bit integer.
    format.format = wav::kMajorWav | (like.format & 0xFFFF);
    if (!wavHeader(format.format, 1, 48000, 0, ignored)) format.format = wav::kMajorWav | wav::kPcm24;
    return createWavWriter(path, format, error);
}

}  // namespace korvante::host
