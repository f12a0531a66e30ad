#include "host/live_input.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "host/process_call.h"
#include "vst3/parameter_changes_object.h"

namespace korvante::host {
namespace {

constexpr std::size_t kBlock = 256;

}  // namespace

bool LiveInput::start(Plugin& plugin, const std::filesystem::path& file, std::string& error) {
    reader_ = AudioReader::open(file, error);
    if (!reader_) return false;
    channels_ = reader_->format().channels;
    sampleRate_ = reader_->format().sampleRate;
    if (channels_ > 2) {
        error = "only mono and stereo files";
        return false;
    }
    // The first block is read now: a file without audio is refused before the session.
    block_.assign(kBlock * static_cast<std::size_t>(channels_), 0.0);
    const std::int64_t got = reader_->read(block_.data(), kBlock, error);
    if (got < 0) return false;
    if (got == 0) {
        error = "the file holds no audio";
        return false;
    }
    pending_ = static_cast<std::size_t>(got);
    file_ = file;
    std::error_code ec;
    loops_ = std::filesystem::is_regular_file(file, ec);

    vst3abi::IAudioProcessor& processor = *plugin.processor();
    vst3abi::SpeakerArrangement in = vst3abi::SpeakerArr::kStereo, out = vst3abi::SpeakerArr::kStereo;
    processor.setBusArrangements(&in, 1, &out, 1);
    vst3abi::ProcessSetup setup{vst3abi::kRealtime, vst3abi::kSample64, static_cast<int>(kBlock), sampleRate_};
    if (processor.setupProcessing(setup) != vst3abi::kResultOk) {
        error = "the plug-in refused the processing set-up";
        return false;
    }
    plugin.component()->setActive(true);
    processor.setProcessing(true);
    plugin_ = &plugin;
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

void LiveInput::nextBlock() {
    const auto channels = static_cast<std::size_t>(channels_);
    std::size_t have = std::exchange(pending_, 0);
    // A read error, or a file that comes back empty, ends the audio: silence follows.
    for (bool restarted = false; have < kBlock && reader_;) {
        std::string error;
        const std::int64_t got = reader_->read(block_.data() + have * channels, kBlock - have, error);
        if (got > 0) {
            have += static_cast<std::size_t>(got);
            restarted = false;
            continue;
        }
        reader_.reset();
        if (got == 0 && loops_ && !restarted) {
            reader_ = AudioReader::open(file_, error);
            if (reader_ && reader_->format().channels != channels_) reader_.reset();
            restarted = true;
        }
    }
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(have * channels), block_.end(), 0.0);
}

void LiveInput::run() {
    using Clock = std::chrono::steady_clock;
    vst3abi::IAudioProcessor& processor = *plugin_->processor();
    std::vector<std::vector<double>> in(2, std::vector<double>(kBlock)), out(2, std::vector<double>(kBlock));
    double* inPtrs[2] = {in[0].data(), in[1].data()};
    double* outPtrs[2] = {out[0].data(), out[1].data()};
    auto changes = vst3abi::Ptr<vst3abi::ParameterChanges>::adopt(new vst3abi::ParameterChanges);
    const auto channels = static_cast<std::size_t>(channels_);
    const auto blockTime = std::chrono::duration<double>(static_cast<double>(kBlock) / sampleRate_);
    std::int64_t project = 0;
    auto due = Clock::now();
    while (running_) {
        nextBlock();
        // A mono file feeds both channels.
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < kBlock; ++i) in[c][i] = block_[i * channels + std::min(c, channels - 1)];
        processBuffers(processor, inPtrs, outPtrs, 2, static_cast<int>(kBlock), sampleRate_, project, vst3abi::kRealtime, changes.get());
        project += static_cast<std::int64_t>(kBlock);
        due += std::chrono::duration_cast<Clock::duration>(blockTime);
        std::this_thread::sleep_until(due);
    }
}

}  // namespace korvante::host
