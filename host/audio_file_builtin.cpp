// The audio-file layer of builds without libsndfile: WAV files through the built-in reader and writer.
#include "host/audio_file.h"
#include "host/wav_file.h"

namespace korvante::host {

std::optional<Audio> readAudio(const std::filesystem::path& path, std::string& error) { return readWav(path, error); }

bool writeAudio(const std::filesystem::path& path, const Audio& audio, std::string& error) {
    return writeWav(path, audio, error);
}

}  // namespace korvante::host
