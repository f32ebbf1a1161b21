#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/wavein.h"

namespace lv {

struct SdlWaveInOptions {
    // Records from the first capture device whose name holds this text, in any case; empty
    // for the default device. Monitors of the desktop's output count as capture devices.
    std::string deviceName;
    // When set, plays this file to the default output and records what it plays instead of
    // a capture device.
    std::string audioFile;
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
