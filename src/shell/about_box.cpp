// The about box: the program, the machine's memory and free disk space, and the author's
// mail address through the frame's Email command.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/frame_window.h"
#include "platform/modal_dialogs.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "shell/artwork.h"
#include "shell/commands.h"
#include "shell/dialogs.h"

namespace lv {

namespace {

constexpr int32_t kMemoryValue = 101;
constexpr int32_t kDiskValue = 107;
constexpr int32_t kIcon = 1200;  // labels and pictures that never change: ids of our own
constexpr int32_t kLine = 1201;
constexpr int32_t kLabelLineHeight = 18;  // a line of the toolkit's 13-pixel fonts, with room

// "%lu KB", or "unknown" when the figure cannot be had.
std::string kilobytesText(std::optional<uint64_t> kilobytes) {
    if (!kilobytes) return "unknown";
    char text[32];
    std::snprintf(text, sizeof text, "%lu KB", static_cast<unsigned long>(*kilobytes));
    return text;
}

// A label of one line; `lines` more for a text that may wrap.
DialogControl label(int32_t id, int32_t x, int32_t y, int32_t width, const char* text,
                    int32_t lines = 1) {
    return makeControl(id, ControlKind::Label, x, y, width, kLabelLineHeight * lines, text);
}

// The texts are laid out for the widest font the toolkit may draw with: the sentence about
// the picture has room for two lines, each other text for one with room to spare.
DialogTemplate aboutTemplate() {
    static const Picture icon = programIcon();
    DialogTemplate dialog;
    dialog.title = "About Lumivex98";
    dialog.width = 366;
    dialog.height = 247;
    dialog.controls = {
        makeControl(kIcon, ControlKind::Picture, 12, 12, 32, 32),
        label(1202, 60, 10, 294, "Lumivex 97 - Velto and Davozada"),
        label(1203, 60, 30, 294, "Version " LUMI_VERSION),
        label(1204, 60, 50, 294, "Flames, waves and palettes that follow the music.", 2),
        label(1205, 60, 90, 294, "Carried from the 1998 desktop to Linux.", 2),
        makeControl(kLine, ControlKind::Line, 12, 132, 342, 1),
        label(1206, 12, 144, 130, "Physical Memory:"),
        label(kMemoryValue, 150, 144, 204, ""),
        label(1207, 12, 164, 130, "Disk Space:"),
        label(kDiskValue, 150, 164, 204, ""),
        makeControl(kDialogOk, ControlKind::DefaultButton, 12, 202, 100, 28, "OK"),
        makeControl(kCmdEmail, ControlKind::Button, 204, 202, 150, 28, "Send Email to Orin"),
    };
    dialog.control(kIcon)->picture = &icon;
    return dialog;
}

class AboutBox : public DialogHandler {
  public:
    explicit AboutBox(CommandTarget& frame) : frame_(frame) {}

    void onInit(DialogTemplate& dialog) override {
        SystemServices* system = platform().system;
        dialog.control(kMemoryValue)->text =
            kilobytesText(system ? system->physicalMemoryKb() : std::nullopt);
        dialog.control(kDiskValue)->text =
            kilobytesText(system ? system->availableDiskKb() : std::nullopt);
    }

    // The mail button's command goes on to the frame, as any command the box does not
    // handle would; the box stays open meanwhile.
    bool onCommand(DialogTemplate&, int32_t id) override {
        if (id == kDialogOk) return true;
        if (id == kCmdEmail) frame_.onCommand(kCmdEmail);
        return false;
    }

  private:
    CommandTarget& frame_;
};

}  // namespace

void showAboutBox(ModalDialogs& dialogs, CommandTarget& frame) {
    DialogTemplate dialog = aboutTemplate();
    AboutBox handler(frame);
    dialogs.runDialog(dialog, handler);
}

}  // namespace lv
