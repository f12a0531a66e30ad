#include "host/offline_render.h"

#include <algorithm>

#include "host/process_call.h"
#include "vst3/parameter_changes_object.h"

namespace korvante::host {

namespace {

// Drives process() over consecutive blocks of the plug-in's channel count, from and to interleaved
// frames.
class BlockProcessor {
public:
    BlockProcessor(vst3abi::IAudioProcessor& processor, int channels, int blockSize, double sampleRate)
        : processor_(processor), sampleRate_(sampleRate), in_(static_cast<std::size_t>(channels)),
          out_(static_cast<std::size_t>(channels)) {
        for (auto& c : in_) c.resize(static_cast<std::size_t>(blockSize));
        for (auto& c : out_) c.resize(static_cast<std::size_t>(blockSize));
        for (std::size_t c = 0; c < in_.size(); ++c) {
            inPtrs_.push_back(in_[c].data());
            outPtrs_.push_back(out_[c].data());
        }
        changes_ = vst3abi::Ptr<vst3abi::ParameterChanges>::adopt(new vst3abi::ParameterChanges);
    }

    vst3abi::ParameterChanges& changes() { return *changes_.get(); }

    // Processes `frames` interleaved frames of `input` (silence when null) into `output`.
    bool run(const double* input, int frames, double* output) {
        const std::size_t channels = in_.size();
        for (std::size_t c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                in_[c][static_cast<std::size_t>(i)] = input ? input[static_cast<std::size_t>(i) * channels + c] : 0.0;
        const bool ok = processBuffers(processor_, inPtrs_.data(), outPtrs_.data(), static_cast<int>(channels),
                                       frames, sampleRate_, projectSamples_, vst3abi::kOffline,
                                       changes_.get()) == vst3abi::kResultOk;
        changes_->clear();
        projectSamples_ += frames;
        for (std::size_t c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                output[static_cast<std::size_t>(i) * channels + c] = out_[c][static_cast<std::size_t>(i)];
        return ok;
    }

private:
    vst3abi::IAudioProcessor& processor_;
    double sampleRate_;
    std::int64_t projectSamples_ = 0;
    std::vector<std::vector<double>> in_, out_;
    std::vector<double*> inPtrs_, outPtrs_;
    vst3abi::Ptr<vst3abi::ParameterChanges> changes_;
};

// Fills `block` from `source` as far as it goes: a pipe may hand over less than was asked for, and
// the plug-in sees the same blocks whatever the source.
std::int64_t fill(const FrameSource& source, double* block, std::size_t frames, std::size_t channels,
                  std::string& error) {
    std::size_t have = 0;
    while (have < frames) {
        const std::int64_t got = source(block + have * channels, frames - have, error);
        if (got < 0) return -1;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(have);
}

// Hands the output on, less the first `skip` frames (the latency still to drop).
bool deliver(const FrameSink& sink, const double* block, std::size_t frames, std::size_t channels,
             std::uint64_t& skip, std::string& error) {
    const std::size_t dropped = static_cast<std::size_t>(std::min<std::uint64_t>(skip, frames));
    skip -= dropped;
    return dropped == frames || sink(block + dropped * channels, frames - dropped, error);
}

}  // namespace

bool renderStream(Plugin& plugin, int channelCount, double sampleRate, const FrameSource& source,
                  const FrameSink& sink, const RenderOptions& options, RenderResult& result, std::string& error) {
    if (channelCount < 1 || channelCount > 2) {
        error = "only mono and stereo audio can be rendered";
        return false;
    }
    const auto channels = static_cast<std::size_t>(channelCount);
    vst3abi::IAudioProcessor& processor = *plugin.processor();
    const int block = std::max(options.blockSize, 1);
    if (processor.canProcessSampleSize(vst3abi::kSample64) != vst3abi::kResultTrue) {
        error = "the plug-in cannot process 64-bit samples";
        return false;
    }
    vst3abi::SpeakerArrangement arrangement = channels == 1 ? vst3abi::SpeakerArr::kMono : vst3abi::SpeakerArr::kStereo;
    vst3abi::SpeakerArrangement outArrangement = arrangement;
    if (processor.setBusArrangements(&arrangement, 1, &outArrangement, 1) != vst3abi::kResultTrue) {
        error = "the plug-in refuses this channel layout";
        return false;
    }
    vst3abi::ProcessSetup setup{vst3abi::kOffline, vst3abi::kSample64, block, sampleRate};
    if (processor.setupProcessing(setup) != vst3abi::kResultOk) {
        error = "the plug-in refused the processing set-up";
        return false;
    }
    plugin.component()->setActive(true);
    processor.setProcessing(true);

    BlockProcessor blocks(processor, channelCount, block, sampleRate);
    for (const auto& s : options.settings) blocks.changes().add(s.id, 0, s.normalized);
    std::vector<double> in(static_cast<std::size_t>(block) * channels), out(in.size());

    // The input, block by block. The latency is known once the plug-in has run its first block; that
    // many frames are dropped from the start of the output and fetched at the end with silence.
    std::uint64_t total = 0, skip = 0;
    bool first = true, ok = true, failed = false;
    while (ok) {
        const std::int64_t got = fill(source, in.data(), static_cast<std::size_t>(block), channels, error);
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        if (!blocks.run(in.data(), static_cast<int>(got), out.data())) {
            error = "the plug-in failed to process a block";
            ok = false;
            break;
        }
        if (first) {
            result.latency = processor.getLatencySamples();
            skip = options.compensateLatency ? result.latency : 0;
            first = false;
        }
        total += static_cast<std::uint64_t>(got);
        ok = deliver(sink, out.data(), static_cast<std::size_t>(got), channels, skip, error);
    }
    ok = ok && !failed;
    if (first) {
        // No input at all: the latency's worth of tail is dropped whole, as it would have been from
        // the start, so that the output is as long as the input.
        result.latency = processor.getLatencySamples();
        skip = options.compensateLatency ? result.latency : 0;
    }
    if (ok && options.compensateLatency) {
        for (std::uint64_t extra = 0; extra < result.latency && ok; extra += static_cast<std::uint64_t>(block)) {
            const int frames = static_cast<int>(std::min<std::uint64_t>(block, result.latency - extra));
            if (!blocks.run(nullptr, frames, out.data())) {
                error = "the plug-in failed to process a block";
                ok = false;
            } else {
                ok = deliver(sink, out.data(), static_cast<std::size_t>(frames), channels, skip, error);
            }
        }
    }
    processor.setProcessing(false);
    plugin.component()->setActive(false);
    result.frames = total;
    return ok;
}

void resetPlugin(Plugin& plugin, double sampleRate, int blockSize) {
    vst3abi::ProcessSetup other{vst3abi::kOffline, vst3abi::kSample64, std::max(blockSize, 1), sampleRate == 48000.0 ? 44100.0 : 48000.0};
    plugin.processor()->setupProcessing(other);
}

bool renderOffline(Plugin& plugin, const Audio& input, const RenderOptions& options, RenderResult& result,
                   std::string& error) {
    const std::size_t channels = input.channels.size();
    const std::size_t total = input.frames();
    std::size_t readAt = 0;
    Audio rendered;
    rendered.sampleRate = input.sampleRate;
    rendered.format = input.format;
    rendered.channels.resize(channels);
    for (auto& c : rendered.channels) c.reserve(total);
    const FrameSource source = [&](double* out, std::size_t frames, std::string&) -> std::int64_t {
        const std::size_t n = std::min(frames, total - readAt);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < channels; ++c) out[i * channels + c] = input.channels[c][readAt + i];
        readAt += n;
        if (options.progress && n > 0) options.progress(static_cast<double>(readAt) / static_cast<double>(total));
        return static_cast<std::int64_t>(n);
    };
    const FrameSink sink = [&](const double* frames, std::size_t count, std::string&) {
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t c = 0; c < channels; ++c) rendered.channels[c].push_back(frames[i * channels + c]);
        return true;
    };
    if (!renderStream(plugin, static_cast<int>(channels), input.sampleRate, source, sink, options, result, error))
        return false;
    result.audio = std::move(rendered);
    return true;
}

}  // namespace korvante::host
