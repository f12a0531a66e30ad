// The audio-file layer over libsndfile.
#include "host/audio_file.h"

#include <sndfile.h>

#include <array>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/output_file.h"
#include "host/wav_file.h"
#include "platform/paths.h"

namespace korvante::host {

namespace {

// The bytes of one sample of a plain encoding; 0 for a compressed one.
int bytesPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return 1;
        case SF_FORMAT_PCM_16:
            return 2;
        case SF_FORMAT_PCM_24:
            return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4;
        case SF_FORMAT_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

// The length the header claims. libsndfile cuts a regular file's length to what the file holds and
// takes a pipe's header at its word; its log keeps the data chunk's claimed size either way
// ("data : 2147483584 (should be 4052)"). Stream writers (sox, ffmpeg, ours) leave the size at a
// "length unknown" value, which claims nothing.
std::int64_t claimedFrames(SNDFILE* file, const SF_INFO& info) {
    const sf_count_t frames = info.frames;
    std::string log(8192, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    log.resize(std::strlen(log.c_str()));
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        unsigned long long claimed = 0, held = 0;
        if (std::sscanf(line.c_str(), "data : %llu", &claimed) != 1 && std::sscanf(line.c_str(), "SSND : %llu", &claimed) != 1)
            continue;
        if (claimed == 0 || claimed == 0x7FFFF000 || claimed == 0xFFFFFFFF) return -1;
        const auto should = line.find("(should be ");
        if (should != std::string::npos && std::sscanf(line.c_str() + should, "(should be %llu", &held) == 1 &&
            held > 0 && claimed > held && frames > 0) {
            if (const int width = bytesPerSample(info.format)) return static_cast<std::int64_t>(claimed / (width * info.channels));
            return static_cast<std::int64_t>(static_cast<double>(frames) * static_cast<double>(claimed) /
                                             static_cast<double>(held));
        }
        break;
    }
    return frames;
}

class SndfileReader final : public AudioReader {
public:
    SndfileReader(SNDFILE* file, const SF_INFO& info) : file_(file) {
        format_.sampleRate = info.samplerate;
        format_.channels = info.channels;
        format_.format = info.format;
        format_.frames = claimedFrames(file, info);
    }
    ~SndfileReader() override { sf_close(file_); }

    std::int64_t read(double* out, std::size_t frames, std::string& error) override {
        const sf_count_t got = sf_readf_double(file_, out, static_cast<sf_count_t>(frames));
        if (got < static_cast<sf_count_t>(frames) && sf_error(file_) != SF_ERR_NO_ERROR) {
            error = sf_strerror(file_);
            return -1;
        }
        return got;
    }

private:
    SNDFILE* file_;
};

class SndfileWriter final : public AudioWriter {
public:
    SndfileWriter(std::unique_ptr<OutputFile> out, SNDFILE* file, const AudioFormat& format)
        : out_(std::move(out)), file_(file) {
        format_ = format;
        // Clip rather than wrap when a float is written to an integer format.
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    ~SndfileWriter() override {
        if (file_) sf_close(file_);
    }

    bool finish(std::string& error) override {
        const int closed = sf_close(file_);
        file_ = nullptr;
        if (closed != 0) {
            error = std::string("cannot write it: ") + sf_error_number(closed);
            return false;
        }
        return out_->commit(error);
    }

protected:
    bool put(const double* frames, std::size_t count, std::string& error) override {
        if (sf_writef_double(file_, frames, static_cast<sf_count_t>(count)) == static_cast<sf_count_t>(count))
            return true;
        error = std::string("cannot write it: ") + sf_strerror(file_);
        return false;
    }

private:
    std::unique_ptr<OutputFile> out_;
    SNDFILE* file_;
};

}  // namespace

// The major format an extension names: libsndfile's own list, and the names sox also accepts.
int majorFormatForExtension(const std::string& extension, int& preferredSubtype) {
    static const std::array<std::pair<const char*, int>, 8> kAliases = {{
        {"wave", SF_FORMAT_WAV},
        {"ogg", SF_FORMAT_OGG},
        {"snd", SF_FORMAT_AU},
        {"aif", SF_FORMAT_AIFF},
        {"aifc", SF_FORMAT_AIFF},
        {"oga", SF_FORMAT_OGG},
        {"opus", SF_FORMAT_OGG},
        {"mp3", SF_FORMAT_MPEG},
    }};
    preferredSubtype = extension == "opus" ? SF_FORMAT_OPUS : 0;
    for (const auto& [name, major] : kAliases)
        if (extension == name) return major;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension &&
            extension == info.extension && (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_RAW)
            return info.format & SF_FORMAT_TYPEMASK;
    }
    return 0;
}

std::string knownOutputExtensions() { return ".wav, .flac, .ogg, .aiff, .au, .caf, .w64, ..."; }

std::unique_ptr<AudioReader> AudioReader::open(const std::filesystem::path& path, std::string& error) {
    error = inputPathProblem(path);
    if (!error.empty()) return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    if (!file) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1) {
        sf_close(file);
        error = "the file has no channels";
        return nullptr;
    }
    return std::make_unique<SndfileReader>(file, info);
}

std::unique_ptr<AudioWriter> AudioWriter::create(const std::filesystem::path& path, const AudioFormat& like,
                                                 std::string& error) {
    const int major = outputMajorFormat(path, error);
    if (!major) return nullptr;
    std::string extension = platform::utf8FromPath(path.extension());
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int preferred = 0;
    if (extension.size() > 1) majorFormatForExtension(extension.substr(1), preferred);
    // The input's encoding where the format has it, else the first of these it takes.
    SF_INFO info{};
    info.samplerate = static_cast<int>(like.sampleRate + 0.5);
    info.channels = like.channels;
    const int inputSubtype = like.format & SF_FORMAT_SUBMASK;
    for (int subtype : {preferred, inputSubtype, int{SF_FORMAT_PCM_24}, int{SF_FORMAT_PCM_16}, int{SF_FORMAT_FLOAT},
                        int{SF_FORMAT_VORBIS}, int{SF_FORMAT_MPEG_LAYER_III}}) {
        info.format = major | subtype;
        if (subtype && sf_format_check(&info)) break;
        info.format = 0;
    }
    if (!info.format) {
        error = "the " + extension + " format cannot hold this audio";
        return nullptr;
    }
    AudioFormat format = like;
    format.format = info.format;

    auto out = std::make_unique<OutputFile>(path);
    // libsndfile writes WAV only where it can seek back; a FIFO or the standard output gets the WAV
    // writer's stream form.
    if (out->stream() && major == SF_FORMAT_WAV) {
        std::string ignored;
        if (wavHeader(format.format, static_cast<std::size_t>(format.channels), format.sampleRate, 0, ignored))
            return createWavWriter(path, format, error);
    }
    SNDFILE* file = sf_open(out->writePath().string().c_str(), SFM_WRITE, &info);
    if (!file) {
        error = std::string("cannot write it: ") + sf_strerror(nullptr);
        return nullptr;
    }
    return std::make_unique<SndfileWriter>(std::move(out), file, format);
}

}  // namespace korvante::host
