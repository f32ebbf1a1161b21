#pragma once
// The record of installed backends. Chosen once by the program (or a test fixture).
namespace lv {

class VideoDevice;
class WindowMessages;
class Clock;
class WaveInDevice;
class SystemServices;

struct Platform {
    VideoDevice* video = nullptr;
    WindowMessages* messages = nullptr;
    Clock* clock = nullptr;
    WaveInDevice* waveIn = nullptr;
    SystemServices* system = nullptr;
};

Platform& platform();

}  // namespace lv
