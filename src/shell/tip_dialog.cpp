// The tip of the day: one tip of Tips.Txt at a time. The profile's [Tip] section keeps where
// the next one starts (FilePos, valid for the file's TimeStamp) and whether tips show at
// start-up (StartUp: 0 shows them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/common/profile.h"
#include "platform/modal_dialogs.h"
#include "shell/artwork.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/tips_file.h"

namespace lv {

namespace {

constexpr int32_t kPictureArea = 1000;
constexpr int32_t kShowAtStartUp = 1001;
constexpr int32_t kNextTip = 1002;
constexpr int32_t kTipText = 1004;
constexpr int32_t kDidYouKnow = 1005;

constexpr const char* kSection = "Tip";
constexpr const char* kNoTipsFile = "Tips file does not exist in the prescribed directory";
constexpr const char* kNoTipsInFile = "The tips file holds no tips.";
constexpr const char* kTroubleReading = "Trouble reading the Tips file";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kAreaWidth = 323;
constexpr int32_t kAreaHeight = 186;

// The white tip area with the bulb at its top-left corner.
const Picture& tipAreaPicture() {
    static const Picture area = [] {
        Picture picture{kAreaWidth, kAreaHeight,
                        std::vector<uint32_t>(kAreaWidth * kAreaHeight, kWhite)};
        const Picture& bulb = bulbPicture();
        for (int32_t y = 0; y < bulb.height; ++y) {
            std::copy_n(bulb.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bulb.width,
                        bulb.width,
                        picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kAreaWidth);
        }
        return picture;
    }();
    return area;
}

DialogTemplate tipTemplate() {
    DialogTemplate dialog;
    dialog.title = "Lumivex98 Tip of the Day";
    dialog.width = 347;
    dialog.height = 267;
    dialog.controls = {
        makeControl(kPictureArea, ControlKind::Picture, 12, 12, kAreaWidth, kAreaHeight),
        makeControl(kDidYouKnow, ControlKind::Label, 12 + kBulbWidth + 8,
                    12 + (kBulbHeight - 16) / 2, 200, 16, "Did you know..."),
        makeControl(kTipText, ControlKind::Label, 24, 12 + kBulbHeight + 8, kAreaWidth - 24, 110,
                    "Some String"),
        makeControl(kShowAtStartUp, ControlKind::CheckBox, 12, 212, 200, 20,
                    "&Show Tips on StartUp"),
        makeControl(kNextTip, ControlKind::Button, 235, 206, 100, 26, "&Next Tip"),
        makeControl(kDialogOk, ControlKind::DefaultButton, 235, 236, 100, 26, "&Close"),
    };
    dialog.control(kPictureArea)->picture = &tipAreaPicture();
    dialog.control(kDidYouKnow)->background = kWhite;
    dialog.control(kTipText)->background = kWhite;
    return dialog;
}

class TipOfTheDay : public DialogHandler {
  public:
    // Reads the first tip to show, at the place the profile remembers for this file.
    TipOfTheDay(ModalDialogs& dialogs, Profile& profile) : dialogs_(dialogs), profile_(profile) {
        startup_ = profile_.getInt(kSection, "StartUp", 0) == 0;
        int64_t start = profile_.getInt(kSection, "FilePos", 0);
        if (!file_.openInCurrentFolder()) {
            tipText_ = kNoTipsFile;
            return;
        }
        const std::string stamp = file_.timeStamp();
        if (profile_.getString(kSection, "TimeStamp") != stamp) {
            start = 0;
            profile_.setString(kSection, "TimeStamp", stamp);
        }
        if (!file_.seek(start)) {
            dialogs_.messageBox(kTroubleReading, kMessageCaption, MessageBoxButtons::Ok);
            return;
        }
        readNextTip();
    }

    // Every tip shown moves the next one on, however the box was closed.
    ~TipOfTheDay() override {
        if (!file_.isOpen()) return;
        const int64_t position =
            std::clamp<int64_t>(file_.position(), 0, std::numeric_limits<int32_t>::max());
        profile_.setInt(kSection, "FilePos", static_cast<int32_t>(position));
    }

    TipOfTheDay(const TipOfTheDay&) = delete;
    TipOfTheDay& operator=(const TipOfTheDay&) = delete;

    void onInit(DialogTemplate& dialog) override {
        toControls(dialog);
        dialog.control(kNextTip)->enabled = file_.isOpen() && !noTips_;
    }

    bool onCommand(DialogTemplate& dialog, int32_t id) override {
        if (id == kNextTip) {
            fromControls(dialog);
            readNextTip();
            toControls(dialog);
            dialog.control(kNextTip)->enabled = !noTips_;
        } else if (id == kDialogOk) {
            fromControls(dialog);
            profile_.setInt(kSection, "StartUp", startup_ ? 0 : 1);
            return true;
        }
        return false;
    }

  private:
    // A file without a single tip, or that cannot go back to its top, ends the search
    // instead of going round for ever.
    void readNextTip() {
        std::string tip;
        switch (file_.nextTip(tip)) {
            case TipsFile::Read::Tip:
                tipText_ = tip;
                break;
            case TipsFile::Read::NoTips:
                tipText_ = kNoTipsInFile;
                noTips_ = true;
                break;
            case TipsFile::Read::RewindFailed:
                tipText_.clear();
                dialogs_.messageBox(kTroubleReading, kMessageCaption, MessageBoxButtons::Ok);
                break;
        }
    }

    void toControls(DialogTemplate& dialog) const {
        dialog.control(kShowAtStartUp)->checked = startup_;
        dialog.control(kTipText)->text = tipText_;
    }
    void fromControls(DialogTemplate& dialog) {
        startup_ = dialog.control(kShowAtStartUp)->checked;
    }

    ModalDialogs& dialogs_;
    Profile& profile_;
    bool startup_ = true;  // the check box: tips show at start-up
    std::string tipText_;  // the tip shown
    bool noTips_ = false;  // the file holds no tip line
    TipsFile file_;
};

}  // namespace

void showTipOfTheDay(ModalDialogs& dialogs, Profile& profile) {
    DialogTemplate dialog = tipTemplate();
    TipOfTheDay handler(dialogs, profile);
    dialogs.runDialog(dialog, handler);
}

}  // namespace lv
