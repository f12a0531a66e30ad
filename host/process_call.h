#pragma once
// One call of process on a single input and output bus of 64-bit samples, with a steady transport
// (120 bpm, 4/4) at `projectSamples`: the call the host's renders and its live input make.
#include <cstdint>

#include "vst3/audio_processor.h"

namespace korvante::host {

inline vst3::tresult processBuffers(vst3::IAudioProcessor& processor, double** inputs, double** outputs,
                                    int channels, int frames, double sampleRate, std::int64_t projectSamples,
                                    vst3::int32 processMode, vst3::IParameterChanges* changes) {
    vst3::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = channels;
    inBus.channelBuffers64 = inputs;
    outBus.channelBuffers64 = outputs;
    vst3::ProcessContext context{};
    context.state = vst3::ProcessContext::kTempoValid | vst3::ProcessContext::kTimeSigValid;
    context.sampleRate = sampleRate;
    context.projectTimeSamples = projectSamples;
    context.tempo = 120;
    context.timeSigNumerator = context.timeSigDenominator = 4;
    vst3::ProcessData data{};
    data.processMode = processMode;
    data.symbolicSampleSize = vst3::kSample64;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.processContext = &context;
    return processor.process(data);
}

}  // namespace korvante::host
