#pragma once
// The record of installed backends. Chosen once by the program (or a test fixture).
namespace lv {

class VideoDevice;
class WindowMessages;
class Clock;
class WaveInDevice;
class SystemServices;
class MediaControl;

struct Platform {
    VideoDevice* video = nullptr;
    WindowMessages* messages = nullptr;
    Clock* clock = nullptr;
    WaveInDevice* waveIn = nullptr;
    SystemServices* system = nullptr;
    MediaControl* media = nullptr;  // the CD audio device; null when the program has none
};

Platform& platform();

}  // namespace lv
