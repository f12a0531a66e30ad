#pragma once
// Owns one program and decides when its sections run.
//
// init:   after construction, after setRate, at the start of playback (unless ext_noinit)
// slider: after every init, after a slider value changed, after a state restore
// block and sample: for every run of audio
// Every call here happens under the shared object's mutex; processBlock runs on the audio thread and
// allocates nothing: the program's MIDI lists keep the capacity reserved when it was made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/program.h"

namespace jsfx {

class ProgramRunner {
public:
    ProgramRunner(std::unique_ptr<Program> program, const ProgramDescriptor* descriptor);

    Program& program() noexcept { return *program_; }
    const ProgramDescriptor& descriptor() const noexcept { return *descriptor_; }

    void setRate(double sampleRate, std::int32_t blockSize) noexcept;
    void reinit(bool force);
    // Stores the value and marks the slider section pending when it differs (or either is NaN).
    void setSlider(int index, double value) noexcept;
    void setTransport(double tempo, bool playing, double seconds, double beats, double tsNum,
                      double tsDenom) noexcept;
    std::string serializeState();
    void deserializeState(const std::string& bytes);
    void resetSlidersToDefaults() noexcept;
    // One run of at most blockSize() frames. `midiIn`/`midiOut` may be null; `midiOut` receives at most
    // its reserved capacity. Events that do not fit are dropped and counted in the program's midiDropped.
    void processBlock(const double* const* inputs, int inputCount, double* const* outputs, int outputCount,
                      int frames, const std::vector<MidiEvent>* midiIn, std::vector<MidiEvent>* midiOut);

    double sampleRate() const noexcept { return sampleRate_; }
    std::int32_t blockSize() const noexcept { return blockSize_; }
    bool initPending() const noexcept { return initPending_; }
    bool sliderPending() const noexcept { return sliderPending_; }
    void markSliderPending() noexcept { sliderPending_ = true; }
    // Runs the slider section now when it is pending, as state and snapshot restores do.
    void runPendingSliderSection();

private:
    std::unique_ptr<Program> program_;
    const ProgramDescriptor* descriptor_;
    double sampleRate_ = 48000.0;
    std::int32_t blockSize_ = 512;
    bool firstInit_ = true;
    bool initPending_ = true;
    bool sliderPending_ = false;
};

}  // namespace jsfx
