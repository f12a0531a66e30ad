#pragma once
// One call of process on a single input and output bus of 64-bit samples, with a steady transport
// (120 bpm, 4/4) at `projectSamples`: the call the host's renders and its live input make.
#include <cstdint>

#include "vst3/audio_processor.h"

namespace korvante::host {

inline vst3abi::tresult processBuffers(vst3abi::IAudioProcessor& processor, double** inputs, double** outputs,
                                    int channels, int frames, double sampleRate, std::int64_t projectSamples,
                                    vst3abi::int32 processMode, vst3abi::IParameterChanges* changes) {
    vst3abi::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = channels;
    inBus.channelBuffers64 = inputs;
    outBus.channelBuffers64 = outputs;
    vst3abi::ProcessContext context{};
    context.state = vst3abi::ProcessContext::kTempoValid | vst3abi::ProcessContext::kTimeSigValid;
    context.sampleRate = sampleRate;
    context.projectTimeSamples = projectSamples;
    context.tempo = 120;
    context.timeSigNumerator = context.timeSigDenominator = 4;
    vst3abi::ProcessData data{};
    data.processMode = processMode;
    data.symbolicSampleSize = vst3abi::kSample64;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.processContext = &context;
    return processor.process(data);
}

}  // namespace korvante::host
