// The choice of the sound the runs show: the demo signal, the default input, or one of the
// capture devices (the monitors of the desktop's outputs among them), with a live level
// meter for the one highlighted, measured from the sound source as a run would record it.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "audio/input_gain.h"
#include "audio/level_meter.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "platform/modal_dialogs.h"
#include "platform/sound_source.h"
#include "shell/audio_choice.h"
#include "shell/dialogs.h"
#include "shell/shell_state.h"

namespace lv {

namespace {

constexpr int32_t kInputList = 1300;
constexpr int32_t kMeter = 1301;
constexpr int32_t kStatus = 1302;
constexpr int32_t kDemoIndex = 0;
constexpr int32_t kDefaultIndex = 1;
constexpr int32_t kFirstDevice = 2;
constexpr int32_t kGainList = 1304;

// The gains offered; the one in use is added when it is none of these.
const char* const kGainChoices[] = {"off", "auto", "+6 dB", "+12 dB", "+18 dB", "+24 dB"};

DialogTemplate inputTemplate() {
    DialogTemplate dialog;
    dialog.title = "Lumivex98 Sound Input";
    dialog.width = 560;
    dialog.height = 330;
    dialog.controls = {
        makeControl(1303, ControlKind::Label, 12, 10, 396, 16, "Show this sound:"),
        makeControl(kInputList, ControlKind::List, 12, 30, 396, 200),
        makeControl(kMeter, ControlKind::LevelMeter, 12, 240, 396, 16),
        makeControl(kStatus, ControlKind::Label, 12, 262, 396, 16),
        makeControl(1305, ControlKind::Label, 420, 10, 128, 16, "Gain:"),
        makeControl(kGainList, ControlKind::List, 420, 30, 128, 200),
        makeControl(kDialogOk, ControlKind::DefaultButton, 336, 290, 100, 28, "OK"),
        makeControl(kDialogCancel, ControlKind::Button, 448, 290, 100, 28, "Cancel"),
    };
    return dialog;
}

class AudioInputDialog : public DialogHandler {
  public:
    AudioInputDialog(SoundSource* source, Profile& profile) : source_(source), profile_(profile) {}

    void onInit(DialogTemplate& dialog) override {
        DialogControl& list = *dialog.control(kInputList);
        list.items = {kDemoSignalEntry, kDefaultInputEntry};
        std::string status;
        if (source_ == nullptr) {
            status = "No capture devices can be listed here.";
        } else if (!source_->listDevices(devices_, status)) {
            status = "The capture devices cannot be listed: " + status;
            devices_.clear();
        } else if (devices_.empty()) {
            status = "No capture device was found.";
        }
        list.items.insert(list.items.end(), devices_.begin(), devices_.end());
        list.selected = currentIndex();
        dialog.control(kStatus)->text = status;
        highlight(dialog, list.selected, status.empty());
        fillGains(*dialog.control(kGainList));
    }

    bool onCommand(DialogTemplate& dialog, int32_t id) override {
        const int32_t selected = dialog.control(kInputList)->selected;
        if (id == kInputList) highlight(dialog, selected, true);
        if (id == kDialogOk) {
            apply(selected);
            applyGain(dialog.control(kGainList)->selected);
        }
        return id == kDialogOk || id == kDialogCancel;
    }

    void onTick(DialogTemplate& dialog) override {
        dialog.control(kMeter)->level = meter_.level();
    }

  private:
    // The entry of the current choice: the demo signal, the device chosen, or the default.
    int32_t currentIndex() const {
        if (settings.demoMode) return kDemoIndex;
        for (size_t i = 0; i < devices_.size(); ++i) {
            if (devices_[i] == shell.audioDevice) return kFirstDevice + static_cast<int32_t>(i);
        }
        return kDefaultIndex;
    }

    // Measures the highlighted input as a run would record it: the default input or a device;
    // the demo signal shows no level.
    void highlight(DialogTemplate& dialog, int32_t index, bool sayWhy) {
        meter_.stop();
        dialog.control(kMeter)->level = 0.0F;
        if (source_ == nullptr) return;
        if (index < kDefaultIndex || index - kFirstDevice >= static_cast<int32_t>(devices_.size())) {
            if (sayWhy) dialog.control(kStatus)->text.clear();
            return;
        }
        const std::string device =
            index == kDefaultIndex ? "" : devices_[static_cast<size_t>(index - kFirstDevice)];
        const bool metering = meter_.start(*source_, device);
        if (sayWhy)
            dialog.control(kStatus)->text = metering ? "" : "This input cannot be opened now.";
    }

    void apply(int32_t index) {
        if (index == kDemoIndex) {
            chooseDemoSignal(profile_);
        } else if (index == kDefaultIndex) {
            chooseCaptureDevice(profile_, "");
        } else if (index >= kFirstDevice &&
                   index - kFirstDevice < static_cast<int32_t>(devices_.size())) {
            chooseCaptureDevice(profile_, devices_[static_cast<size_t>(index - kFirstDevice)]);
        }
    }

    // The gains offered, the one in use selected.
    void fillGains(DialogControl& gains) {
        const std::string current = inputGainText(inputGainSetting);
        gains.items.assign(std::begin(kGainChoices), std::end(kGainChoices));
        auto found = std::find(gains.items.begin(), gains.items.end(), current);
        if (found == gains.items.end()) found = gains.items.insert(gains.items.end(), current);
        gains.selected = static_cast<int32_t>(found - gains.items.begin());
        gainTexts_ = gains.items;
    }

    void applyGain(int32_t index) {
        InputGainSetting gain;
        if (index >= 0 && index < static_cast<int32_t>(gainTexts_.size()) &&
            parseInputGain(gainTexts_[static_cast<size_t>(index)], gain)) {
            chooseInputGain(profile_, gain);
        }
    }

    SoundSource* source_;
    Profile& profile_;
    std::vector<std::string> gainTexts_;
    std::vector<std::string> devices_;
    SoundLevelMeter meter_;  // the highlighted device's level; stops with the dialog
};

}  // namespace

void showAudioInputDialog(ModalDialogs& dialogs, Profile& profile) {
    DialogTemplate dialog = inputTemplate();
    AudioInputDialog handler(platform().sound, profile);
    dialogs.runDialog(dialog, handler);
}

}  // namespace lv
