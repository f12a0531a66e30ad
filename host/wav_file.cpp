#include "host/wav_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "host/output_file.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace korvante::host {

namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagExtensible = 0xFFFE;
// The sub-format GUID of WAVE_FORMAT_EXTENSIBLE after its first two bytes (which hold the tag).
constexpr std::array<unsigned char, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr int kMaxChannels = 256;

struct Encoding {
    int subtype;  // libsndfile code
    std::uint16_t tag;
    int bytes;
};

constexpr std::array<Encoding, 4> kEncodings = {{
    {wav::kPcm16, kTagPcm, 2},
    {wav::kPcm24, kTagPcm, 3},
    {wav::kPcm32, kTagPcm, 4},
    {wav::kFloat32, kTagFloat, 4},
}};

const Encoding* encodingFor(std::uint16_t tag, int bits) {
    for (const auto& e : kEncodings)
        if (e.tag == tag && e.bytes * 8 == bits) return &e;
    return nullptr;
}

const Encoding* encodingFor(int subtype) {
    for (const auto& e : kEncodings)
        if (e.subtype == subtype) return &e;
    return nullptr;
}

std::uint32_t littleEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// One sample scaled to [-1, 1) for integers (the same scaling libsndfile reads with).
double decodeSample(const unsigned char* p, const Encoding& e) {
    const std::uint32_t raw = littleEndian(p, e.bytes);
    if (e.tag == kTagFloat) return std::bit_cast<float>(raw);
    const int shift = 32 - 8 * e.bytes;  // sign-extend through the top of an int32
    const auto value = static_cast<std::int32_t>(raw << shift) >> shift;
    return std::ldexp(static_cast<double>(value), 1 - 8 * e.bytes);
}

void appendLittleEndian(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Full scale 2^31, rounded to the nearest step and clipped, then cut to `bits` (the top bits kept):
// the integers libsndfile writes with clipping on, so that both audio-file layers write the same
// file. NaN is silence.
std::int32_t quantise(double x, int bits) {
    if (std::isnan(x)) return 0;
    const double v = std::nearbyint(x * 2147483648.0);
    std::int32_t wide = 0;
    if (v >= 2147483647.0) wide = std::numeric_limits<std::int32_t>::max();
    else if (v <= -2147483648.0) wide = std::numeric_limits<std::int32_t>::min();
    else wide = static_cast<std::int32_t>(v);
    return wide >> (32 - bits);
}

// A double beyond the float range becomes an infinity, as the hardware would make it, but without
// the undefined conversion.
float toFloat(double x) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::isfinite(x) && std::abs(x) > std::numeric_limits<float>::max()) return x > 0 ? kInfinity : -kInfinity;
    return static_cast<float>(x);
}

void appendSample(std::string& out, double x, const Encoding& e) {
    if (e.tag == kTagFloat) appendLittleEndian(out, std::bit_cast<std::uint32_t>(toFloat(x)), 4);
    else appendLittleEndian(out, static_cast<std::uint32_t>(quantise(x, 8 * e.bytes)), e.bytes);
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    std::uint32_t sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Reads a fmt chunk; WAVE_FORMAT_EXTENSIBLE is reduced to the tag its sub-format GUID names.
bool parseFormat(std::string_view chunk, Format& f, std::string& error) {
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    if (chunk.size() < 16) {
        error = "the WAV format chunk is too short";
        return false;
    }
    f.tag = static_cast<std::uint16_t>(littleEndian(p, 2));
    f.channels = static_cast<int>(littleEndian(p + 2, 2));
    f.sampleRate = littleEndian(p + 4, 4);
    f.blockAlign = static_cast<int>(littleEndian(p + 12, 2));
    f.bits = static_cast<int>(littleEndian(p + 14, 2));
    if (f.tag == kTagExtensible) {
        if (chunk.size() < 40 || !std::equal(kGuidTail.begin(), kGuidTail.end(), p + 26)) {
            error = "the WAV file's extensible format names an unknown sub-format";
            return false;
        }
        f.tag = static_cast<std::uint16_t>(littleEndian(p + 24, 2));
    }
    return true;
}

// Where the reader's bytes come from: a file or pipe, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes; fewer only at the end or on a read error.
    virtual std::size_t read(unsigned char* out, std::size_t size) = 0;
    // Moves to `offset` from the start; false where the source cannot seek (a pipe).
    virtual bool seekTo(std::uint64_t offset) = 0;
    virtual bool failed() const = 0;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    ~FileSource() override { std::fclose(file_); }
    std::size_t read(unsigned char* out, std::size_t size) override { return std::fread(out, 1, size, file_); }
    bool seekTo(std::uint64_t offset) override { return platform::seekFile(file_, offset); }
    bool failed() const override { return std::ferror(file_) != 0; }

private:
    std::FILE* file_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(unsigned char* out, std::size_t size) override {
        const std::size_t n = at_ < bytes_.size() ? std::min(size, bytes_.size() - at_) : 0;
        std::copy_n(bytes_.data() + at_, n, reinterpret_cast<char*>(out));
        at_ += n;
        return n;
    }
    bool seekTo(std::uint64_t offset) override {
        at_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
        return true;
    }
    bool failed() const override { return false; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Data chunk sizes that stream writers leave behind when they cannot seek back: they claim nothing,
// and the audio runs to the end of the file.
bool sizeUnknown(std::uint32_t size) { return size == 0 || size == 0x7FFFF000 || size == 0xFFFFFFFF; }

// Reads a WAV file from the front, block by block: the chunks up to the audio, then the audio as it
// is asked for. What it holds at any time is one block, whatever the file's length or its header's
// claims.
class WavReader final : public AudioReader {
public:
    explicit WavReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

    bool open(std::string& error) {
        unsigned char riff[12];
        if (readBytes(riff, 12) != 12 || !std::equal(riff, riff + 4, "RIFF") || !std::equal(riff + 8, riff + 12, "WAVE")) {
            error = source_->failed() ? "cannot read the file" : "not a WAV file";
            return false;
        }
        std::optional<Format> format;
        std::optional<std::uint64_t> dataAt;  // where the audio starts
        std::uint32_t dataSize = 0;
        // Chunks follow one another, each padded to an even size. The audio may come before the
        // format where the source can go back to it.
        unsigned char header[8];
        while (!(format && dataAt) && readBytes(header, 8) == 8) {
            const std::string_view id(reinterpret_cast<const char*>(header), 4);
            const std::uint32_t size = littleEndian(header + 4, 4);
            std::uint64_t rest = size + (size & 1u);
            if (id == "fmt " && !format) {
                std::array<unsigned char, 64> body{};
                const std::size_t got = readBytes(body.data(), std::min<std::size_t>(size, body.size()));
                Format f;
                if (!parseFormat(std::string_view(reinterpret_cast<const char*>(body.data()), got), f, error))
                    return false;
                format = f;
                rest -= got;
            } else if (id == "data" && !dataAt) {
                dataAt = at_;
                dataSize = size;
                if (format) break;
                if (sizeUnknown(size) || !source_->seekTo(at_ + rest)) {
                    error = "the WAV stream has its audio before its format chunk";
                    return false;
                }
                at_ += rest;
                rest = 0;
            }
            if (!skip(rest)) break;
        }
        if (source_->failed()) {
            error = "cannot read the file";
            return false;
        }
        if (!format) {
            error = "the WAV file has no format chunk";
            return false;
        }
        encoding_ = encodingFor(format->tag, format->bits);
        if (!encoding_) {
            error = "WAV sample format " + std::to_string(format->tag) + " with " + std::to_string(format->bits) +
                    " bits is not supported (16-, 24-, 32-bit integer and 32-bit float are)";
            return false;
        }
        if (format->channels < 1 || format->channels > kMaxChannels || format->sampleRate == 0 ||
            format->blockAlign != format->channels * encoding_->bytes) {
            error = "the WAV format chunk is inconsistent";
            return false;
        }
        if (!dataAt) {
            error = "the WAV file has no data chunk";
            return false;
        }
        if (at_ != *dataAt) {
            if (!source_->seekTo(*dataAt)) {
                error = "cannot read the file";
                return false;
            }
            at_ = *dataAt;
        }
        frameBytes_ = static_cast<std::size_t>(format->blockAlign);
        format_.sampleRate = format->sampleRate;
        format_.channels = format->channels;
        format_.format = wav::kMajorWav | encoding_->subtype;
        if (!sizeUnknown(dataSize)) {
            framesLeft_ = dataSize / frameBytes_;
            format_.frames = static_cast<std::int64_t>(*framesLeft_);
        }
        block_.resize(std::max<std::size_t>(1, kBlockBytes / frameBytes_) * frameBytes_);
        return true;
    }

    std::int64_t read(double* out, std::size_t frames, std::string& error) override {
        if (framesLeft_) frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, *framesLeft_));
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t want = std::min(frames - done, block_.size() / frameBytes_);
            const std::size_t got = readBytes(block_.data(), want * frameBytes_) / frameBytes_;
            const unsigned char* p = block_.data();
            for (std::size_t i = 0; i < got * static_cast<std::size_t>(format_.channels); ++i, p += encoding_->bytes)
                out[done * static_cast<std::size_t>(format_.channels) + i] = decodeSample(p, *encoding_);
            done += got;
            // A frame cut short by the end of the file is dropped.
            if (got < want) {
                if (source_->failed()) {
                    error = "cannot read the file";
                    return -1;
                }
                framesLeft_ = 0;
                break;
            }
        }
        if (framesLeft_) *framesLeft_ -= std::min<std::uint64_t>(*framesLeft_, done);
        return static_cast<std::int64_t>(done);
    }

private:
    static constexpr std::size_t kBlockBytes = 1 << 16;

    std::size_t readBytes(unsigned char* out, std::size_t size) {
        const std::size_t got = source_->read(out, size);
        at_ += got;
        return got;
    }

    // Passes over `size` bytes: a seek where the source can, else reading them. False at the end.
    bool skip(std::uint64_t size) {
        if (size == 0) return true;
        if (source_->seekTo(at_ + size)) {
            at_ += size;
            return true;
        }
        unsigned char discard[4096];
        while (size > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof discard));
            const std::size_t got = readBytes(discard, want);
            if (got < want) return false;
            size -= got;
        }
        return true;
    }

    std::unique_ptr<ByteSource> source_;
    std::uint64_t at_ = 0;  // bytes from the start of the file
    const Encoding* encoding_ = nullptr;
    std::size_t frameBytes_ = 0;
    std::optional<std::uint64_t> framesLeft_;  // nothing: to the end of the file
    std::vector<unsigned char> block_;
};

}  // namespace

std::optional<Audio> decodeWav(std::string_view bytes, std::string& error) {
    WavReader reader(std::make_unique<MemorySource>(bytes));
    if (!reader.open(error)) return std::nullopt;
    return readAll(reader, error);
}

std::unique_ptr<AudioReader> openWavReader(const std::filesystem::path& path, std::string& error) {
    std::FILE* f = platform::openFile(path, "rb");
    if (!f) {
        error = "cannot open the file";
        return nullptr;
    }
    auto reader = std::make_unique<WavReader>(std::make_unique<FileSource>(f));
    if (!reader->open(error)) return nullptr;
    return reader;
}

namespace {

const Encoding* writableEncoding(int format, std::string& error) {
    const int code = format ? format : (wav::kMajorWav | wav::kPcm24);
    const Encoding* encoding = (code & ~0xFFFF) == wav::kMajorWav ? encodingFor(code & 0xFFFF) : nullptr;
    if (!encoding)
        error = "the built-in WAV writer cannot write this format (16-, 24-, 32-bit integer and 32-bit float WAV only)";
    return encoding;
}

}  // namespace

std::optional<std::string> wavHeader(int format, std::size_t channels, double sampleRate,
                                     std::optional<std::uint64_t> frames, std::string& error) {
    const Encoding* encoding = writableEncoding(format, error);
    if (!encoding) return std::nullopt;
    // Plain WAV says nothing about the speakers of more than two channels.
    if (channels < 1 || channels > 2) {
        error = "the built-in WAV writer writes mono and stereo only";
        return std::nullopt;
    }
    const double rate = std::nearbyint(sampleRate);
    const std::uint64_t blockAlign = channels * static_cast<std::uint64_t>(encoding->bytes);
    if (!(rate >= 1 && rate * static_cast<double>(blockAlign) <= 0xFFFFFFFF)) {
        error = "the sample rate cannot be written to a WAV file";
        return std::nullopt;
    }
    const bool isFloat = encoding->tag == kTagFloat;
    const std::uint64_t formatSize = isFloat ? 18 : 16;
    const std::uint64_t headerSize = 4 + (8 + formatSize) + (isFloat ? 12 : 0) + 8;
    // Without a length the sizes say "unknown", as stream writers do.
    std::uint64_t riffSize = 0xFFFFFFFF, dataSize = 0xFFFFFFFF, frameCount = 0xFFFFFFFF;
    if (frames) {
        dataSize = *frames * blockAlign;
        riffSize = headerSize + dataSize + (dataSize & 1);
        frameCount = *frames;
        if (*frames > 0xFFFFFFFF / blockAlign || riffSize > 0xFFFFFFFF) {
            error = "the audio is too long for a WAV file";
            return std::nullopt;
        }
    }

    std::string out;
    out += "RIFF";
    appendLittleEndian(out, riffSize, 4);
    out += "WAVEfmt ";
    appendLittleEndian(out, formatSize, 4);
    appendLittleEndian(out, encoding->tag, 2);
    appendLittleEndian(out, channels, 2);
    appendLittleEndian(out, static_cast<std::uint64_t>(rate), 4);
    appendLittleEndian(out, static_cast<std::uint64_t>(rate) * blockAlign, 4);
    appendLittleEndian(out, blockAlign, 2);
    appendLittleEndian(out, static_cast<std::uint64_t>(encoding->bytes) * 8, 2);
    if (isFloat) {
        appendLittleEndian(out, 0, 2);  // no extension
        out += "fact";                 // every format but integer PCM carries the frame count
        appendLittleEndian(out, 4, 4);
        appendLittleEndian(out, frameCount, 4);
    }
    out += "data";
    appendLittleEndian(out, dataSize, 4);
    return out;
}

void appendWavSamples(std::string& out, const double* samples, std::size_t count, int format) {
    std::string ignored;
    const Encoding* encoding = writableEncoding(format, ignored);
    if (!encoding) return;
    for (std::size_t i = 0; i < count; ++i) appendSample(out, samples[i], *encoding);
}

std::optional<std::string> encodeWav(const Audio& audio, std::string& error) {
    const Encoding* encoding = writableEncoding(audio.format, error);
    if (!encoding) return std::nullopt;
    const std::size_t frames = audio.frames();
    auto out = wavHeader(audio.format, audio.channels.size(), audio.sampleRate, frames, error);
    if (!out) return std::nullopt;
    out->reserve(out->size() + frames * audio.channels.size() * static_cast<std::size_t>(encoding->bytes) + 1);
    for (std::size_t i = 0; i < frames; ++i)
        for (const auto& channel : audio.channels) appendSample(*out, i < channel.size() ? channel[i] : 0.0, *encoding);
    if ((frames * audio.channels.size() * static_cast<std::size_t>(encoding->bytes)) & 1) *out += '\0';
    return out;
}

std::optional<Audio> readWav(const std::filesystem::path& path, std::string& error) {
    auto reader = openWavReader(path, error);
    if (!reader) return std::nullopt;
    return readAll(*reader, error);
}

bool writeWav(const std::filesystem::path& path, const Audio& audio, std::string& error) {
    const auto bytes = encodeWav(audio, error);
    return bytes && writeFileBytes(path, *bytes, error);
}

namespace {

class WavWriter final : public AudioWriter {
public:
    WavWriter(const std::filesystem::path& path, const AudioFormat& format) : out_(path) { format_ = format; }
    ~WavWriter() override {
        if (file_) out_.close(file_);
    }

    bool open(std::string& error) {
        const auto header = wavHeader(format_.format, static_cast<std::size_t>(format_.channels), format_.sampleRate,
                                      std::nullopt, error);
        if (!header) return false;
        file_ = out_.open();
        if (!file_) {
            error = std::string("cannot create it: ") + std::strerror(errno);
            return false;
        }
        return writeBytes(*header, error);
    }

    bool finish(std::string& error) override {
        bool ok = file_ != nullptr;
        const std::uint64_t dataBytes = bytesWritten_;
        if (ok && (dataBytes & 1)) ok = writeBytes(std::string(1, '\0'), error);
        // The sizes go into the header where the output can seek back; a stream keeps "unknown".
        if (ok && !out_.stream() && std::fseek(file_, 0, SEEK_SET) == 0) {
            const auto header = wavHeader(format_.format, static_cast<std::size_t>(format_.channels),
                                          format_.sampleRate, frames_, error);
            ok = header && std::fwrite(header->data(), 1, header->size(), file_) == header->size();
        }
        const bool closed = out_.close(file_);
        file_ = nullptr;
        if (!(ok && closed)) {
            if (error.empty()) error = "cannot write it";
            return false;
        }
        return out_.commit(error);
    }

protected:
    bool put(const double* frames, std::size_t count, std::string& error) override {
        buffer_.clear();
        appendWavSamples(buffer_, frames, count * static_cast<std::size_t>(format_.channels), format_.format);
        frames_ += count;
        bytesWritten_ += buffer_.size();
        return writeBytes(buffer_, error);
    }

private:
    bool writeBytes(const std::string& bytes, std::string& error) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
        error = std::string("cannot write it: ") + std::strerror(errno);
        return false;
    }

    OutputFile out_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::uint64_t frames_ = 0;
    std::uint64_t bytesWritten_ = 0;
};

}  // namespace

std::unique_ptr<AudioWriter> createWavWriter(const std::filesystem::path& path, const AudioFormat& format,
                                             std::string& error) {
    auto writer = std::make_unique<WavWriter>(path, format);
    if (!writer->open(error)) return nullptr;
    return writer;
}

}  // namespace korvante::host
