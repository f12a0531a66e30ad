#pragma once
// Processes a whole piece of audio through a plug-in, block by block, as a DAW's offline bounce does.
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
    Audio audio;
    vst3::uint32 latency = 0;  // as reported after the last block
};

// Feeds `input` (mono or stereo) through the plug-in's main buses. The output keeps the input's
// length, rate and channel count; with compensation it lines up with the input.
bool renderOffline(Plugin& plugin, const Audio& input, const RenderOptions& options, RenderResult& result,
                   std::string& error);

}  // namespace korvante::host
