#include "host/audio_file.h"

#include <sndfile.h>

#include <system_error>

namespace korvante::host {

std::optional<Audio> readAudio(const std::filesystem::path& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return std::nullopt;
    }
    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.format = info.format;
    const auto channels = static_cast<std::size_t>(info.channels);
    const auto frames = static_cast<std::size_t>(info.frames > 0 ? info.frames : 0);
    std::vector<double> interleaved(frames * channels);
    const sf_count_t got = sf_readf_double(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    if (got < 0) {
        error = "cannot read the samples";
        return std::nullopt;
    }
    audio.channels.assign(channels, std::vector<double>(static_cast<std::size_t>(got)));
    for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i)
        for (std::size_t c = 0; c < channels; ++c) audio.channels[c][i] = interleaved[i * channels + c];
    return audio;
}

bool writeAudio(const std::filesystem::path& path, const Audio& audio, std::string& error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(audio.sampleRate + 0.5);
    info.channels = static_cast<int>(audio.channels.size());
    info.format = audio.format ? audio.format : (SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    if (!sf_format_check(&info)) {
        error = "the output format cannot hold this audio";
        return false;
    }
    std::filesystem::path temporary = path;
    temporary += ".part";
    SNDFILE* file = sf_open(temporary.string().c_str(), SFM_WRITE, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    // Clip rather than wrap when a float is written to an integer format.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const std::size_t frames = audio.frames();
    const std::size_t channels = audio.channels.size();
    std::vector<double> interleaved(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels; ++c) interleaved[i * channels + c] = audio.channels[c][i];
    const sf_count_t put = sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames));
    const int closed = sf_close(file);
    std::error_code ec;
    if (put != static_cast<sf_count_t>(frames) || closed != 0) {
        error = "cannot write the samples";
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace korvante::host
