#include "shell/application.h"

#include <cstdio>
#include <optional>

#include "cdaudio/cd_audio.h"
#include "cdaudio/cd_state.h"
#include "platform/clock.h"
#include "platform/common/profile.h"
#include "platform/platform.h"
#include "platform/posted_messages.h"
#include "platform/toolkit.h"
#include "shell/addresses.h"
#include "shell/artwork.h"
#include "shell/audio_choice.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/frame_layout.h"
#include "shell/main_frame.h"
#include "shell/shell_state.h"
#include "shell/version_check.h"

namespace lv {

namespace {

constexpr uint32_t kSplashMs = 1000;
constexpr int kFrameFailedExit = 1;

void showCdOpenError(const std::string& text) {
    if (shell.toolkit != nullptr)
        shell.toolkit->messageBox(text, kMessageCaption, MessageBoxButtons::Ok);
}

// While the program runs: the toolkit for the frame and its dialogs, the frame's message
// queue (which takes the CD's end-of-play notices from any thread), and CD errors shown in
// message boxes. All put back as they were afterwards.
class Session {
  public:
    explicit Session(Toolkit& toolkit)
        : previousMessages_(platform().messages), previousReporter_(cdState.reportOpenError) {
        shell.toolkit = &toolkit;
        if (previousMessages_ != nullptr) {
            queue_.emplace(*previousMessages_);
            queue_->pollDevice(platform().cdDrive);
            platform().messages = &*queue_;
            shell.noticeTarget = &*queue_;
        }
        setCdErrorReporter(&showCdOpenError);
    }
    ~Session() {
        setCdErrorReporter(previousReporter_);
        platform().messages = previousMessages_;
        shell.noticeTarget = nullptr;
        shell.toolkit = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

  private:
    WindowMessages* previousMessages_;
    CdErrorReporter previousReporter_;
    std::optional<PostedMessages> queue_;
};

// The splash shows for a second; the second passes also when it cannot show.
void showSplash(Toolkit& toolkit) {
    const Picture picture = splashPicture();
    toolkit.showSplash(picture);
    if (platform().clock != nullptr) platform().clock->sleepMs(kSplashMs);
    toolkit.hideSplash();
}

void showStartupDialogs(Toolkit& toolkit) {
    showInfoDialog(toolkit);
    if (toolkit.profile().getInt("Tip", "StartUp", 0) == 0) showTipOfTheDay(toolkit);
}

// The frame from its creation to its closing; the CD closes with it.
int runFrame(Toolkit& toolkit, const ShellOptions& options, bool dialogsWanted) {
    MainFrame frame(toolkit);
    if (!toolkit.createFrame(frameDescription(shell.links, options.file), frame)) {
        std::fprintf(stderr, "lumivex98: the menu window cannot be made\n");
        return kFrameFailedExit;
    }
    frame.onCreated();
    if (!options.file.empty()) {
        (void)cdBuildTrackList(shell.trackList);  // whatever was listed shows
        toolkit.setViewText(shell.trackList);
    }
    if (dialogsWanted) showStartupDialogs(toolkit);
    toolkit.runMessageLoop();
    toolkit.holdOffScreenSaver(false);
    return shell.exitCode;
}

void saveProfile(const Profile& profile) {
    std::string error;
    if (!profile.save(&error))
        std::fprintf(stderr, "lumivex98: the settings were not saved: %s\n", error.c_str());
}

}  // namespace

int runApplication(Toolkit& toolkit, const ShellOptions& options) {
    if (toolkit.claimSingleInstance(kWindowClass) == InstanceRole::Second) return 0;
    bool dialogsWanted = true;
    if (!options.file.empty() || options.playCd) {
        shell.autoRunPending = true;
        dialogsWanted = false;
    }
    if (options.run) {
        shell.runAtStart = true;
        dialogsWanted = false;
    }
    Session session(toolkit);
    showSplash(toolkit);
    if (!checkDisplayLibraryVersion(toolkit)) return 0;

    Profile& profile = toolkit.profile();
    shell.links = loadAddresses(profile, options.userGuidePath);
    shell.prepareRun = options.prepareRun;
    applySavedAudioChoice(profile, options.audioDevice, options.demo);
    const int status = runFrame(toolkit, options, dialogsWanted);
    saveProfile(profile);
    return status;
}

}  // namespace lv
