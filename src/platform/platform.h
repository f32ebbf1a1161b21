#pragma once
// The record of installed backends. Chosen once by the program (or a test fixture).
namespace lv {

class VideoDevice;
class WindowMessages;
class Clock;
class WaveInDevice;
class SystemServices;
class CdDrive;
class Device3d;
class AudioInputs;

struct Platform {
    VideoDevice* video = nullptr;
    WindowMessages* messages = nullptr;
    Clock* clock = nullptr;
    WaveInDevice* waveIn = nullptr;
    SystemServices* system = nullptr;
    CdDrive* cdDrive = nullptr;     // the CD drive or disc image; null when the program has none
    Device3d* device3d = nullptr;   // the 3D view's device; null: the 3D view cannot open
    AudioInputs* audioInputs = nullptr;  // the inputs the menu offers; null: none to choose from
};

Platform& platform();

}  // namespace lv
