#pragma once
// Plays an audio file through the plug-in's processor in a loop at real-time pace, on a thread of its
// own acting as the DAW's audio thread. The output is discarded: this keeps the sound side of an open
// editor (tuner, meters) busy as it is in a DAW. The file is read block by block as it plays, so its
// length costs no memory; a regular file starts again at its end, a pipe is played once and then
// silence follows.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/audio_file.h"
#include "host/plugin.h"

namespace korvante::host {

class LiveInput {
public:
    // False, with a reason, when the file cannot be read or is not mono or stereo audio, or the
    // processor refuses the set-up.
    bool start(Plugin& plugin, const std::filesystem::path& file, std::string& error);
    void stop();
    ~LiveInput() { stop(); }

private:
    void run();
    // Fills `block_` with the next kBlock frames, from the start again at the end where it can.
    void nextBlock();

    Plugin* plugin_ = nullptr;
    std::filesystem::path file_;
    bool loops_ = false;
    std::unique_ptr<AudioReader> reader_;
    int channels_ = 0;
    double sampleRate_ = 48000;
    std::vector<double> block_;   // interleaved, channels_ wide
    std::size_t pending_ = 0;     // frames of block_ read ahead by start()
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace korvante::host
