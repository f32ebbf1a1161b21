#pragma once
// The record of installed backends, read through platform() on the engine thread. The app (or
// a test fixture) fills it at start-up and rewires parts of it between runs, never during one;
// each field says who writes it.
namespace lv {

class Display;
class WindowMessages;
class Clock;
class SoundSource;
class SystemServices;
class CdDrive;
class Device3d;

struct Platform {
    // The window the run shows its pictures on, chosen once at start-up (app/main.cpp); null:
    // none.
    Display* display = nullptr;
    // The main window's queue: chosen at start-up (app/main.cpp); the menu window's start-up
    // (shell/application.cpp) and the command line's CD (app/cd_commands.cpp) wrap it in a
    // queue that takes posted messages, and put the backend's back when they end.
    WindowMessages* messages = nullptr;
    Clock* clock = nullptr;        // chosen once at start-up (app/main.cpp)
    // What capture records, and what the menu lists and meters: chosen at start-up
    // (app/main.cpp); the menu's run preparation (app/menu_start.cpp) and the CD
    // (app/cd_commands.cpp) swap it before each run.
    SoundSource* sound = nullptr;
    SystemServices* system = nullptr;  // chosen once at start-up (app/main.cpp)
    // The CD drive or disc image; null when the program has none. Set and cleared by the CD's
    // set-up (app/cd_commands.cpp) around the menu window or the command line's run.
    CdDrive* cdDrive = nullptr;
    Device3d* device3d = nullptr;  // the 3D view's device, chosen once at start-up (app/main.cpp);
                                   // null: the 3D view cannot open
};

Platform& platform();

}  // namespace lv
