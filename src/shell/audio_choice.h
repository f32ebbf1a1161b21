#pragma once
// The sound input the user chose in the menu, kept in the profile's [Audio] section: Device
// (the capture device's name) and Gain (the input gain: off, auto or decibels). The demo signal
// is chosen for the session only: every program starts with it off unless --demo asks for it.
#include <string>

namespace lv {

class Profile;
class SoundSource;
struct InputGainSetting;

constexpr const char* kDemoSignalEntry = "Demo signal (no sound needed)";
constexpr const char* kDefaultInputEntry = "Default input";

// At start-up: the profile's device, unless the command line named one (`deviceOption`).
// The demo signal is on only with `demoOption` (--demo). Sets shell.audioDevice and
// settings.demoMode.
void applySavedAudioChoice(const Profile& profile, const std::string& deviceOption,
                           bool demoOption);

// Stores a choice: the demo signal, or the device `name` (empty: the default input).
void chooseDemoSignal(Profile& profile);
void chooseCaptureDevice(Profile& profile, const std::string& name);

// Checks the chosen device against those `source` lists now. One that is not there gives way
// to the default input for this session (shell.audioDevice emptied; the profile keeps the
// name for the next start), and the returned note says so for the status bar. Empty when a
// device is there, none was chosen, or the devices cannot be listed (the run then says what
// it found).
std::string fallBackFromMissingDevice(SoundSource* source);
// At start-up: the profile's input gain, unless the command line gave one (`gainOption`, as
// --gain takes it). An unreadable saved gain is off. Sets inputGainSetting.
void applySavedGain(const Profile& profile, const std::string& gainOption);
// Stores the input gain the runs use.
void chooseInputGain(Profile& profile, const InputGainSetting& gain);

}  // namespace lv
