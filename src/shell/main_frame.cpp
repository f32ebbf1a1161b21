#include "shell/main_frame.h"

#include <cstdio>
#include <utility>

#include "cdaudio/cd_control.h"
#include "cdaudio/cd_state.h"
#include "core/settings.h"
#include "engine/run.h"
#include "output/screen.h"
#include "platform/messages.h"
#include "platform/modal_dialogs.h"
#include "platform/platform.h"
#include "shell/addresses.h"
#include "shell/audio_choice.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/shell_state.h"

namespace lv {

namespace {

// During a run the engine pumps the window's messages and hands them to the frame.
class FrameRunEvents : public RunEventHandler {
public:
    explicit FrameRunEvents(MainFrame& frame) : frame_(frame) {}
    void onRunMessage(const WindowMessage& message) override { frame_.onMessage(message); }

private:
    MainFrame& frame_;
};

bool hasTipItemFirst(const MenuPopup& popup) {
    return !popup.items.empty() && popup.items.front().text == kTipOfTheDayItem;
}

}  // namespace

MainFrame::MainFrame(FrameWindow& window, ModalDialogs& dialogs, Profile& profile,
                     MediaNoticeTarget* noticeTarget, std::function<void()> prepareRun)
    : window_(window),
      dialogs_(dialogs),
      profile_(profile),
      noticeTarget_(noticeTarget),
      prepareRun_(std::move(prepareRun)) {
    cdOnMainWindowCreated();
}

MainFrame::~MainFrame() {
    cdOnMainWindowDestroyed();
}

void MainFrame::onCreated() {
    // The screen saver may start while the menu waits; only a run holds it off.
    window_.holdOffScreenSaver(false);
    bool runPosted = false;
    if (shell.autoRunPending) {
        shell.autoRunPending = false;
        if (cdState.controlsEnabled) {
            window_.postCommand(kCmdPlayCd);
            window_.postCommand(kCmdRun);
            runPosted = true;
        }
    }
    if (shell.runAtStart) {
        shell.runAtStart = false;
        if (!runPosted) window_.postCommand(kCmdRun);
    }
}

CommandState MainFrame::commandState(CommandId id) {
    return frameCommandState(id);
}

void MainFrame::onCommand(CommandId id) {
    if (runSettingOrCdCommand(id, noticeTarget_)) return;
    switch (id) {
        case kCmdRun:
            run();
            break;
        case kCmdExit:
            window_.postClose();
            break;
        case kCmdHelp:
            openUserGuide(dialogs_, shell.links);
            break;
        case kCmdAbout:
            showAboutBox(dialogs_, *this);
            break;
        case kCmdWebSite:
            askAndOpen(dialogs_, kWebSiteQuestion, shell.links.productSite);
            break;
        case kCmdDevWebSite:
            askAndOpen(dialogs_, kDevSiteQuestion, shell.links.devSite);
            break;
        case kCmdEmail:
            askAndOpen(dialogs_, emailQuestion(shell.links), shell.links.authorMail);
            break;
        case kCmdTipOfTheDay:
            showTipOfTheDay(dialogs_, profile_);
            break;
        case kCmdAudioInput:
            showAudioInputDialog(dialogs_, profile_);
            break;
        default:
            break;  // "open a document" and commands without a handler do nothing
    }
}

// The Help popup begins with the tip item and a separator; a bar without a Help popup gets
// one holding only the tip item.
void MainFrame::onInitMenu() {
    MenuBar& bar = window_.menuBar();
    for (MenuPopup& popup : bar.popups) {
        if (popup.text != kHelpPopupText) continue;
        if (!hasTipItemFirst(popup)) {
            popup.items.insert(popup.items.begin(), MenuItem{});
            popup.items.insert(popup.items.begin(), MenuItem{kTipOfTheDayItem, kCmdTipOfTheDay});
        }
        helpPopup_ = popup;
        return;
    }
    if (!helpPopup_) helpPopup_ = MenuPopup{kHelpPopupText, {{kTipOfTheDayItem, kCmdTipOfTheDay}}};
    bar.popups.push_back(*helpPopup_);
}

void MainFrame::onMessage(const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Moved:
            followWindow(WindowChange::Move);
            break;
        case MessageKind::Resized:
            followWindow(WindowChange::Resize);
            break;
        case MessageKind::WindowActivation:
            followWindow(message.param != 0 ? WindowChange::Activate : WindowChange::Deactivate);
            break;
        case MessageKind::Deactivate:
            requestStop();
            break;
        case MessageKind::MediaNotify:
            cdOnMediaNotice(message.param, noticeTarget_);
            break;
        case MessageKind::Quit:
            requestStop();
            window_.postClose();
            break;
        default:
            break;
    }
}

// The 3D device follows the window. When it cannot follow a move or a size change the run
// ends and the window closes; a failure on activation or deactivation is let go.
void MainFrame::followWindow(WindowChange change) {
    Device3d* device = platform().device3d;
    if (device == nullptr || !device->isOpen() || device->windowChanged(change)) return;
    if (change == WindowChange::Activate || change == WindowChange::Deactivate) return;
    requestStop();
    window_.postClose();
}

void MainFrame::run() {
    // A device that went away since it was chosen: the run records the default input.
    if (!settings.demoMode) {
        const std::string note = fallBackFromMissingDevice(platform().sound);
        if (!note.empty()) window_.setStatusNote(note);
    }
    if (prepareRun_) prepareRun_();
    FrameRunEvents events(*this);
    window_.holdOffScreenSaver(true);
    runVisualizer(&events);
    window_.holdOffScreenSaver(false);
    reportRunOutcome();
}

// A run that could not start, had no display or had no sound says so instead of ending
// silently. Without memory for the image palettes the program then ends with its status for
// that.
void MainFrame::reportRunOutcome() {
    if (!lastRunError().empty()) {
        dialogs_.messageBox(lastRunError(), kMessageCaption, MessageBoxButtons::Ok);
        if (lastRunExitCode() == kImagePaletteExitCode) {
            shell.exitCode = kImagePaletteExitCode;
            window_.postClose();
        }
        return;
    }
    if (!settings.noVideo && outputUnavailable()) {
        const ModeSize mode = modeSize(settings.videoMode);
        char text[96];
        std::snprintf(text, sizeof text, "The display cannot be opened in %dx%d with 256 colours.",
                      mode.width, mode.height);
        dialogs_.messageBox(text, kMessageCaption, MessageBoxButtons::Ok);
        return;
    }
    if (!lastRunSoundError().empty())
        dialogs_.messageBox(lastRunSoundError(), kMessageCaption, MessageBoxButtons::Ok);
}

}  // namespace lv
