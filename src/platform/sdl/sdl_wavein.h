#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wavein.h"

namespace lv {

// What a test can make happen to a capture device while it records, to drive the path that
// opens it again: the device stops as if unplugged, and opens fail as without a sound server.
// The watcher thread reads and counts these.
struct SdlWaveInFaults {
    std::atomic<bool> loseDevice{false};   // the next watch sees the device stopped
    std::atomic<int32_t> failingOpens{0};  // this many of the next opens fail
    std::atomic<int32_t> reopens{0};       // opens after a loss that succeeded
    std::atomic<int32_t> driverRestarts{0};
};

struct SdlWaveInOptions {
    // Records from the first capture device whose name holds this text, in any case; empty
    // for the default device. Monitors of the desktop's output count as capture devices.
    std::string deviceName;
    // When set, plays this file to the default output and records what it plays instead of
    // a capture device.
    std::string audioFile;
    // How often the watcher looks at the device, and waits between attempts to open it again.
    uint32_t watchPeriodMs = 250;
    uint32_t reopenPeriodMs = 1000;
    // Tests only: faults to inject; null in the program.
    SdlWaveInFaults* faults = nullptr;
    // Told, once, when the audio file cannot be played for want of a sound output and is
    // shown without sound instead. May be null.
    void (*warn)(const char* text) = nullptr;
};

// Sound input through SDL's audio. Initialises SDL's audio itself. When the device or the
// sound server goes away, the device is opened again in the background; the queue of
// blocks is kept meanwhile. Null with `error` set only when the audio file cannot be read.
std::unique_ptr<WaveInDevice> createSdlWaveIn(const SdlWaveInOptions& options, std::string& error);

// The names of the capture devices, monitors included. False with `error` set when SDL's
// audio cannot be started.
bool listSdlCaptureDevices(std::vector<std::string>& names, std::string& error);

// True when the name of a capture device holds `part`, in any case.
bool sdlCaptureDeviceMatches(const std::vector<std::string>& names, const std::string& part);

}  // namespace lv
