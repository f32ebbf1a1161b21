#pragma once
// The record of installed backends. Chosen once by the program (or a test fixture).
namespace lv {

class Display;
class WindowMessages;
class Clock;
class SoundSource;
class SystemServices;
class CdDrive;
class Device3d;

struct Platform {
    Display* display = nullptr;  // the window the run shows its pictures on; null: none
    WindowMessages* messages = nullptr;
    Clock* clock = nullptr;
    SoundSource* sound = nullptr;  // what capture records, and what the menu lists and meters
    SystemServices* system = nullptr;
    CdDrive* cdDrive = nullptr;     // the CD drive or disc image; null when the program has none
    Device3d* device3d = nullptr;   // the 3D view's device; null: the 3D view cannot open
};

Platform& platform();

}  // namespace lv
