#include "host/live_input.h"

#include <chrono>
#include <vector>

#include "host/process_call.h"
#include "vst3/parameter_changes_object.h"

namespace korvante::host {
namespace {

constexpr int kBlock = 256;

}  // namespace

bool LiveInput::start(Plugin& plugin, Audio audio, std::string& error) {
    if (audio.frames() == 0 || audio.channels.empty()) {
        error = "the input file holds no audio";
        return false;
    }
    vst3abi::IAudioProcessor& processor = *plugin.processor();
    vst3abi::SpeakerArrangement in = vst3abi::SpeakerArr::kStereo, out = vst3abi::SpeakerArr::kStereo;
    processor.setBusArrangements(&in, 1, &out, 1);
    vst3abi::ProcessSetup setup{vst3abi::kRealtime, vst3abi::kSample64, kBlock, audio.sampleRate};
    if (processor.setupProcessing(setup) != vst3abi::kResultOk) {
        error = "the plug-in refused the processing set-up";
        return false;
    }
    plugin.component()->setActive(true);
    processor.setProcessing(true);
    plugin_ = &plugin;
    audio_ = std::move(audio);
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void LiveInput::stop() {
    if (!running_.exchange(false)) return;
    thread_.join();
    plugin_->processor()->setProcessing(false);
    plugin_->component()->setActive(false);
}

void LiveInput::run() {
    using Clock = std::chrono::steady_clock;
    vst3abi::IAudioProcessor& processor = *plugin_->processor();
    std::vector<std::vector<double>> in(2, std::vector<double>(kBlock)), out(2, std::vector<double>(kBlock));
    double* inPtrs[2] = {in[0].data(), in[1].data()};
    double* outPtrs[2] = {out[0].data(), out[1].data()};
    auto changes = vst3abi::Ptr<vst3abi::ParameterChanges>::adopt(new vst3abi::ParameterChanges);
    const std::size_t frames = audio_.frames();
    const auto blockTime = std::chrono::duration<double>(kBlock / audio_.sampleRate);
    std::size_t at = 0;
    std::int64_t project = 0;
    auto due = Clock::now();
    while (running_) {
        for (std::size_t c = 0; c < 2; ++c) {
            const auto& source = audio_.channels[std::min(c, audio_.channels.size() - 1)];
            for (int i = 0; i < kBlock; ++i) in[c][static_cast<std::size_t>(i)] = source[(at + static_cast<std::size_t>(i)) % frames];
        }
        at = (at + kBlock) % frames;
        processBuffers(processor, inPtrs, outPtrs, 2, kBlock, audio_.sampleRate, project, vst3abi::kRealtime, changes.get());
        project += kBlock;
        due += std::chrono::duration_cast<Clock::duration>(blockTime);
        std::this_thread::sleep_until(due);
    }
}

}  // namespace korvante::host
