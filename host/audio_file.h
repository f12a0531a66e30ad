#pragma once
// Audio files. Built with libsndfile: any format it reads, written back in the same format. Built
// without it (Windows): WAV files with 16-, 24-, 32-bit integer or 32-bit float samples (wav_file.h).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvante::host {

struct Audio {
    double sampleRate = 48000;
    int format = 0;  // libsndfile's format code (either layer); 0 means 24-bit WAV when writing
    std::vector<std::vector<double>> channels;

    std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

// Reads the whole file; nothing and a reason on failure.
std::optional<Audio> readAudio(const std::filesystem::path& path, std::string& error);
// Writes through a temporary file that replaces `path` only when everything was written.
bool writeAudio(const std::filesystem::path& path, const Audio& audio, std::string& error);

}  // namespace korvante::host
