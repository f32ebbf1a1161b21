#pragma once
// The sound input the user chose in the menu, kept in the profile's [Audio] section: Device
// (the capture device's name), Demo (1: the made-up signal) and Gain (the input gain: off,
// auto or decibels).
#include <string>

namespace lv {

class Profile;
struct InputGainSetting;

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

// At start-up: the profile's input gain, unless the command line gave one (`gainOption`, as
// --gain takes it). An unreadable saved gain is off. Sets inputGainSetting.
void applySavedGain(const Profile& profile, const std::string& gainOption);
// Stores the input gain the runs use.
void chooseInputGain(Profile& profile, const InputGainSetting& gain);

}  // namespace lv
