/*
 * Carries the sound input and gain between the profile's [Audio] section, the command line and the
 * shared state the runs read. The apply functions run at start-up, the choose functions run when
 * the user picks, and fallBackFromMissingDevice checks the choice against the devices listed now.
 */
#include "shell/audio_choice.h"

#include <vector>

#include "audio/input_gain.h"
#include "core/settings.h"
#include "platform/common/profile.h"
#include "platform/sound_source.h"
#include "shell/shell_state.h"

namespace lv {

namespace {

constexpr const char* kSection = "Audio";

}  // namespace

void applySavedAudioChoice(const Profile& profile, const std::string& deviceOption,
                           bool demoOption) {
    // A non-empty --audio-device wins, and the profile's Device is read only when the option is
    // empty.
    shell.audioDevice = deviceOption.empty() ? profile.getString(kSection, "Device") : deviceOption;
    settings.demoMode = demoOption;
}

// Only the session's flag changes, so the profile keeps its device for the next start.
void chooseDemoSignal(Profile&) { settings.demoMode = true; }

void chooseCaptureDevice(Profile& profile, const std::string& name) {
    settings.demoMode = false;
    shell.audioDevice = name;
    profile.setString(kSection, "Device", name);
}

std::string fallBackFromMissingDevice(SoundSource* source) {
    if (shell.audioDevice.empty() || source == nullptr) return {};
    std::vector<std::string> names;
    std::string error;
    if (!source->listDevices(names, error) || chooseSoundDevice(names, shell.audioDevice) >= 0)
        return {};
    const std::string note =
        "The sound input '" + shell.audioDevice + "' is not there: the default input is used.";
    // Only this session's choice is cleared, and the profile's Device entry stays.
    shell.audioDevice.clear();
    return note;
}

void applySavedGain(const Profile& profile, const std::string& gainOption) {
    InputGainSetting gain;
    if (!parseInputGain(gainOption.empty() ? profile.getString(kSection, "Gain") : gainOption, gain)) {
        // A failed parse falls back to a default-constructed setting instead of keeping whatever
        // gain holds.
        gain = InputGainSetting{};
    }
    inputGainSetting = gain;
}

void chooseInputGain(Profile& profile, const InputGainSetting& gain) {
    inputGainSetting = gain;
    profile.setString(kSection, "Gain", inputGainText(gain));
}

}  // namespace lv
