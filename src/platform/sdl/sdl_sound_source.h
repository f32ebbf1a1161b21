#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_source.h"

namespace lv {

// What a test can make happen to a capture device while it records, to drive the path that
// opens it again: the device stops as if unplugged, and opens fail as without a sound server.
// The watcher thread reads and counts these.
struct SdlSoundFaults {
    std::atomic<bool> loseDevice{false};   // the next watch sees the device stopped
    std::atomic<int32_t> failingOpens{0};  // this many of the next opens fail
    std::atomic<int32_t> reopens{0};       // opens after a loss that succeeded
};

struct SdlSoundOptions {
    // When set, plays this file (from its start at each start()) to the default output and
    // records what it plays instead of a capture device.
    std::string audioFile;
    // How often the watcher looks at the device, and waits between attempts to open it again.
    uint32_t watchPeriodMs = 250;
    uint32_t reopenPeriodMs = 1000;
    // Tests only: faults to inject; null in the program.
    SdlSoundFaults* faults = nullptr;
    // Told, once a start, when the audio file cannot be played for want of a sound output and
    // is shown without sound instead. May be null.
    void (*warn)(const char* text) = nullptr;
};

// Sound through SDL's audio: a capture device (monitors of the desktop's output included),
// or the audio file. Initialises SDL's audio itself. When the device or the sound server goes
// away, the device is opened again in the background. Null with `error` set only when the
// audio file cannot be read.
std::unique_ptr<SoundSource> createSdlSoundSource(const SdlSoundOptions& options, std::string& error);

// The names of the capture devices, monitors included. False with `error` set when SDL's
// audio cannot be started.
bool listSdlCaptureDevices(std::vector<std::string>& names, std::string& error);

}  // namespace lv
