#pragma once
// Audio files. Built with libsndfile: any format it reads; written in the format the output's
// extension names (as sox does), keeping the input's sample encoding where that format has it.
// Built without it (Windows): WAV files with 16-, 24-, 32-bit integer or 32-bit float samples
// (wav_file.h). Files are read and written block by block, so their length costs no memory.
#include <cstdint>
#include <filesystem>
#include <memory>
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

// What a file's header says.
struct AudioFormat {
    double sampleRate = 48000;
    int channels = 0;
    int format = 0;            // libsndfile's format code
    std::int64_t frames = -1;  // the header's claim, -1 when it makes none; never trusted for sizes
};

class AudioReader {
public:
    virtual ~AudioReader() = default;
    // Opens `path` (a file, a pipe, /dev/stdin); nothing and a reason on failure.
    static std::unique_ptr<AudioReader> open(const std::filesystem::path& path, std::string& error);

    const AudioFormat& format() const { return format_; }
    // Reads up to `frames` interleaved frames into `out`; the count read, 0 at the end, -1 (with a
    // reason) on a read error.
    virtual std::int64_t read(double* out, std::size_t frames, std::string& error) = 0;

protected:
    AudioFormat format_;
};

class AudioWriter {
public:
    // A writer that is not finished leaves nothing behind (a replaced file keeps its old content).
    virtual ~AudioWriter() = default;
    // Creates the writer for `path` in the format its extension names; `like` gives the channels,
    // the rate and the sample encoding to keep where the format has it. Nothing and a reason when
    // the extension names no format this build writes.
    static std::unique_ptr<AudioWriter> create(const std::filesystem::path& path, const AudioFormat& like,
                                               std::string& error);

    // Writes interleaved frames. Samples beyond full scale are clipped in an integer encoding, and
    // counted.
    bool write(const double* frames, std::size_t count, std::string& error);
    // Completes the file; only then does it replace what was at the path.
    virtual bool finish(std::string& error) = 0;

    const AudioFormat& format() const { return format_; }
    std::uint64_t clippedSamples() const { return clipped_; }

protected:
    virtual bool put(const double* frames, std::size_t count, std::string& error) = 0;
    AudioFormat format_;

private:
    std::uint64_t clipped_ = 0;
};

// True when the encoding of libsndfile format `format` stores integers (so full scale clips).
bool isIntegerEncoding(int format);

// Why `path` cannot be opened as an input (it names nothing, or a folder); empty when it may be.
std::string inputPathProblem(const std::filesystem::path& path);

// The major format (libsndfile's code) an output at `path` is written in: the one its extension names
// (as sox reads it), else WAV for an output written in place: the standard output "-", a device or a
// FIFO. 0 and a reason without the path when neither (a fault of the command line, found before
// anything is read or written).
int outputMajorFormat(const std::filesystem::path& path, std::string& error);

// The major format a lower-case extension without its dot names in this build, 0 for none;
// `preferredSubtype` gets the encoding it implies (0 when it implies none).
int majorFormatForExtension(const std::string& extension, int& preferredSubtype);
// The extensions this build writes, for messages.
std::string knownOutputExtensions();

// Reads the whole file; nothing and a reason on failure.
std::optional<Audio> readAudio(const std::filesystem::path& path, std::string& error);
// Reads what is left of `reader`; nothing and a reason on a read error.
std::optional<Audio> readAll(AudioReader& reader, std::string& error);
// Writes in the format `path`'s extension names (keeping `audio.format`'s encoding where possible),
// through a temporary file that replaces `path` only when everything was written.
bool writeAudio(const std::filesystem::path& path, const Audio& audio, std::string& error);

}  // namespace korvante::host
