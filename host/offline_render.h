#pragma once
// Processes audio through a plug-in, block by block, as a DAW's offline bounce does: from a source of
// frames to a sink of frames, so that a file of any length renders in the same memory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/parameter_settings.h"
#include "host/plugin.h"

namespace korvante::host {

struct RenderOptions {
    int blockSize = 512;
    bool compensateLatency = true;
    std::vector<ParameterSetting> settings;  // applied at the first frame
    std::function<void(double fraction)> progress;
};

struct RenderResult {
    Audio audio;               // the output of the whole-buffer form
    vst3abi::uint32 latency = 0;  // as reported after the first block
    std::uint64_t frames = 0;  // frames rendered (the input's length)
};

// Fills `out` with up to `frames` interleaved frames; the count, 0 at the end, -1 with a reason.
using FrameSource = std::function<std::int64_t(double* out, std::size_t frames, std::string& error)>;
// Takes `frames` interleaved frames; false with a reason to stop.
using FrameSink = std::function<bool(const double* frames, std::size_t count, std::string& error)>;

// Streams mono or stereo audio at `sampleRate` from `source` through the plug-in's main buses into
// `sink`: as many frames as the source gave; with compensation lined up with the input (the latency
// dropped from the start and fetched at the end with silence). Activates the plug-in for the run and
// deactivates it after, which resets it between runs.
bool renderStream(Plugin& plugin, int channels, double sampleRate, const FrameSource& source, const FrameSink& sink,
                  const RenderOptions& options, RenderResult& result, std::string& error);

// Brings an inactive plug-in back to the state of a fresh instance between runs. Deactivating and
// activating again is VST 3's reset, but a plug-in may keep state across it (this one keeps its
// program's state); every plug-in starts afresh for a new sample rate, so a set-up at another rate
// at another rate comes before the run's own at `sampleRate`.
void resetPlugin(Plugin& plugin, double sampleRate, int blockSize);

// The same for audio in memory; the output (same length, rate and channels) goes to result.audio.
bool renderOffline(Plugin& plugin, const Audio& input, const RenderOptions& options, RenderResult& result,
                   std::string& error);

}  // namespace korvante::host
