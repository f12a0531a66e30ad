#pragma once
// A small WAV reader and writer, the audio-file layer of builds without libsndfile (the Windows
// build): RIFF/WAVE files with 16-, 24- or 32-bit integer or 32-bit float samples, plain or
// WAVE_FORMAT_EXTENSIBLE. Audio::format carries libsndfile's codes for these formats, so a file keeps
// its format through a render whichever layer is built.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/audio_file.h"

namespace korvante::host {

namespace wav {
// libsndfile's format codes: the major type, and the sample encodings this reader and writer know.
inline constexpr int kMajorWav = 0x010000;
inline constexpr int kPcm16 = 0x0002;
inline constexpr int kPcm24 = 0x0003;
inline constexpr int kPcm32 = 0x0004;
inline constexpr int kFloat32 = 0x0006;
}  // namespace wav

// Opens a WAV file, pipe or stream for reading block by block; memory does not grow with its length.
// A data chunk that runs past the end (a file cut short) gives the whole frames that are there, while
// format().frames keeps the header's claim (-1 for the "unknown" sizes stream writers leave). Chunks
// may come in any order where the input can seek; a pipe must bring the format before the audio.
// Any channel count; nothing and a reason for anything else unreadable.
std::unique_ptr<AudioReader> openWavReader(const std::filesystem::path& path, std::string& error);

// Decodes a whole WAV file image, as openWavReader reads a file.
std::optional<Audio> decodeWav(std::string_view bytes, std::string& error);

// Encodes mono or stereo audio in `audio.format` (0: 24-bit integer). Integer samples are clipped to
// full scale and come out as libsndfile writes them; NaN is written as 0. Nothing and a reason when
// the format or size cannot be written.
std::optional<std::string> encodeWav(const Audio& audio, std::string& error);

// The header of a WAV file in `format` (0: 24-bit integer); without `frames` the sizes say
// "unknown", as stream writers leave them. Nothing and a reason when the format or size cannot be
// written.
std::optional<std::string> wavHeader(int format, std::size_t channels, double sampleRate,
                                     std::optional<std::uint64_t> frames, std::string& error);
// Appends interleaved samples encoded as `format` (one of those wavHeader accepts).
void appendWavSamples(std::string& out, const double* samples, std::size_t count, int format);

// A writer of WAV files in `format.format`, block by block: the header first, the sizes filled in at
// the end when the output can seek back (a FIFO keeps "unknown").
std::unique_ptr<AudioWriter> createWavWriter(const std::filesystem::path& path, const AudioFormat& format,
                                             std::string& error);

std::optional<Audio> readWav(const std::filesystem::path& path, std::string& error);
// Writes through a temporary file beside `path` that replaces it only when everything was written.
bool writeWav(const std::filesystem::path& path, const Audio& audio, std::string& error);

}  // namespace korvante::host
