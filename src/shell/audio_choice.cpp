#include "shell/audio_choice.h"

#include "audio/input_gain.h"
#include "core/settings.h"
#include "platform/common/profile.h"
#include "shell/shell_state.h"

namespace lv {

namespace {

constexpr const char* kSection = "Audio";

}  // namespace

void applySavedAudioChoice(const Profile& profile, const std::string& deviceOption,
                           bool demoOption) {
    if (!deviceOption.empty()) {
        shell.audioDevice = deviceOption;
        if (!demoOption) settings.demoMode = false;
        return;
    }
    shell.audioDevice = profile.getString(kSection, "Device");
    if (demoOption) {
        settings.demoMode = true;
    } else if (profile.has(kSection, "Demo")) {
        settings.demoMode = profile.getInt(kSection, "Demo", 0) != 0;
    }
}

void chooseDemoSignal(Profile& profile) {
    settings.demoMode = true;
    profile.setInt(kSection, "Demo", 1);
}

void chooseCaptureDevice(Profile& profile, const std::string& name) {
    settings.demoMode = false;
    shell.audioDevice = name;
    profile.setString(kSection, "Device", name);
    profile.setInt(kSection, "Demo", 0);
}

void applySavedGain(const Profile& profile, const std::string& gainOption) {
    InputGainSetting gain;
    if (!parseInputGain(gainOption.empty() ? profile.getString(kSection, "Gain") : gainOption, gain)) {
        gain = InputGainSetting{};
    }
    inputGainSetting = gain;
}

void chooseInputGain(Profile& profile, const InputGainSetting& gain) {
    inputGainSetting = gain;
    profile.setString(kSection, "Gain", inputGainText(gain));
}

}  // namespace lv
