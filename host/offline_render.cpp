#include "host/offline_render.h"

#include <algorithm>

#include "vst3/parameter_changes_object.h"

namespace korvante::host {

namespace {

// Drives process() over consecutive blocks of a buffer of the plug-in's channel count.
class BlockProcessor {
public:
    BlockProcessor(vst3::IAudioProcessor& processor, int channels, int blockSize)
        : processor_(processor), in_(static_cast<std::size_t>(channels)), out_(static_cast<std::size_t>(channels)) {
        for (auto& c : in_) c.resize(static_cast<std::size_t>(blockSize));
        for (auto& c : out_) c.resize(static_cast<std::size_t>(blockSize));
        for (std::size_t c = 0; c < in_.size(); ++c) {
            inPtrs_.push_back(in_[c].data());
            outPtrs_.push_back(out_[c].data());
        }
        changes_ = vst3::Ptr<vst3::ParameterChanges>::adopt(new vst3::ParameterChanges);
    }

    vst3::ParameterChanges& changes() { return *changes_.get(); }

    // Processes `frames` frames starting at `offset` of `source` (silence past its end) and appends
    // the output to `sink`.
    bool run(const Audio& source, std::size_t offset, int frames, Audio& sink, std::int64_t& projectSamples) {
        const std::size_t sourceChannels = source.channels.size();
        for (std::size_t c = 0; c < in_.size(); ++c) {
            const auto& src = source.channels[std::min(c, sourceChannels - 1)];
            for (int i = 0; i < frames; ++i) {
                const std::size_t at = offset + static_cast<std::size_t>(i);
                in_[c][static_cast<std::size_t>(i)] = at < src.size() ? src[at] : 0.0;
            }
        }
        vst3::AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = outBus.numChannels = static_cast<vst3::int32>(in_.size());
        inBus.channelBuffers64 = inPtrs_.data();
        outBus.channelBuffers64 = outPtrs_.data();
        vst3::ProcessContext context{};
        context.state = vst3::ProcessContext::kTempoValid | vst3::ProcessContext::kTimeSigValid;
        context.sampleRate = source.sampleRate;
        context.projectTimeSamples = projectSamples;
        context.tempo = 120;
        context.timeSigNumerator = context.timeSigDenominator = 4;
        vst3::ProcessData data{};
        data.processMode = vst3::kOffline;
        data.symbolicSampleSize = vst3::kSample64;
        data.numSamples = frames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes_.get();
        data.processContext = &context;
        const bool ok = processor_.process(data) == vst3::kResultOk;
        changes_->clear();
        projectSamples += frames;
        for (std::size_t c = 0; c < sink.channels.size(); ++c)
            sink.channels[c].insert(sink.channels[c].end(), out_[c].begin(), out_[c].begin() + frames);
        return ok;
    }

private:
    vst3::IAudioProcessor& processor_;
    std::vector<std::vector<double>> in_, out_;
    std::vector<double*> inPtrs_, outPtrs_;
    vst3::Ptr<vst3::ParameterChanges> changes_;
};

}  // namespace

bool renderOffline(Plugin& plugin, const Audio& input, const RenderOptions& options, RenderResult& result,
                   std::string& error) {
    const std::size_t channels = input.channels.size();
    if (channels < 1 || channels > 2) {
        error = "only mono and stereo audio can be rendered";
        return false;
    }
    vst3::IAudioProcessor& processor = *plugin.processor();
    const int block = std::max(options.blockSize, 1);
    if (processor.canProcessSampleSize(vst3::kSample64) != vst3::kResultTrue) {
        error = "the plug-in cannot process 64-bit samples";
        return false;
    }
    vst3::SpeakerArrangement arrangement = channels == 1 ? vst3::SpeakerArr::kMono : vst3::SpeakerArr::kStereo;
    vst3::SpeakerArrangement outArrangement = arrangement;
    if (processor.setBusArrangements(&arrangement, 1, &outArrangement, 1) != vst3::kResultTrue) {
        error = "the plug-in refuses this channel layout";
        return false;
    }
    vst3::ProcessSetup setup{vst3::kOffline, vst3::kSample64, block, input.sampleRate};
    if (processor.setupProcessing(setup) != vst3::kResultOk) {
        error = "the plug-in refused the processing set-up";
        return false;
    }
    plugin.component()->setActive(true);
    processor.setProcessing(true);

    Audio rendered;
    rendered.sampleRate = input.sampleRate;
    rendered.format = input.format;
    rendered.channels.assign(channels, {});
    for (auto& c : rendered.channels) c.reserve(input.frames() + 65536);
    BlockProcessor blocks(processor, static_cast<int>(channels), block);
    for (const auto& s : options.settings) blocks.changes().add(s.id, 0, s.normalized);

    std::int64_t project = 0;
    bool ok = true;
    const std::size_t total = input.frames();
    for (std::size_t at = 0; at < total && ok; at += static_cast<std::size_t>(block)) {
        ok = blocks.run(input, at, static_cast<int>(std::min<std::size_t>(block, total - at)), rendered, project);
        if (options.progress) options.progress(static_cast<double>(std::min(at + block, total)) / static_cast<double>(total));
    }
    // The latency is known once the plug-in has run; its tail of delayed output is fetched with silence.
    result.latency = processor.getLatencySamples();
    if (ok && options.compensateLatency) {
        for (std::size_t extra = 0; extra < result.latency && ok; extra += static_cast<std::size_t>(block))
            ok = blocks.run(input, total + extra, static_cast<int>(std::min<std::size_t>(block, result.latency - extra)),
                            rendered, project);
        for (auto& c : rendered.channels) c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(result.latency));
    }
    processor.setProcessing(false);
    plugin.component()->setActive(false);
    if (!ok) {
        error = "the plug-in failed to process a block";
        return false;
    }
    for (auto& c : rendered.channels) c.resize(total);
    result.audio = std::move(rendered);
    return true;
}

}  // namespace korvante::host
