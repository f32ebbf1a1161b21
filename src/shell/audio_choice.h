#pragma once
// The sound input the user chose in the menu, kept in the profile's [Audio] section: Device
// (the capture device's name) and Demo (1: the made-up signal).
#include <string>

namespace lv {

class Profile;

constexpr const char* kDemoSignalEntry = "Demo signal (no sound needed)";
constexpr const char* kDefaultInputEntry = "Default input";

// At start-up: the profile's choice, unless the command line made one. A device named there
// (`deviceOption`) wins over the profile and turns the demo signal off; `demoOption` (--demo)
// keeps the demo signal on. Sets shell.audioDevice and settings.demoMode.
void applySavedAudioChoice(const Profile& profile, const std::string& deviceOption,
                           bool demoOption);

// Stores a choice: the demo signal, or the device `name` (empty: the default input).
void chooseDemoSignal(Profile& profile);
void chooseCaptureDevice(Profile& profile, const std::string& name);

}  // namespace lv
