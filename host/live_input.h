#pragma once
// Plays an audio file through the plug-in's processor in a loop at real-time pace, on a thread of its
// own acting as the DAW's audio thread. The output is discarded: this keeps the sound side of an open
// editor (tuner, meters) busy as it is in a DAW.
#include <atomic>
#include <string>
#include <thread>

#include "host/audio_file.h"
#include "host/plugin.h"

namespace korvante::host {

class LiveInput {
public:
    // False, with a reason, when the processor refuses the set-up.
    bool start(Plugin& plugin, Audio audio, std::string& error);
    void stop();
    ~LiveInput() { stop(); }

private:
    void run();

    Plugin* plugin_ = nullptr;
    Audio audio_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace korvante::host
