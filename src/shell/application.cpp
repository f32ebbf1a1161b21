#include "shell/application.h"

#include <cstdio>
#include <optional>

#include "cdaudio/cd_audio.h"
#include "cdaudio/cd_state.h"
#include "platform/clock.h"
#include "platform/common/profile.h"
#include "platform/frame_window.h"
#include "platform/instance_claim.h"
#include "platform/modal_dialogs.h"
#include "platform/platform.h"
#include "platform/posted_messages.h"
#include "platform/splash_screen.h"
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
constexpr const char* kNoCdDriveNote = "No CD drive was found: the CD controls are off.";
constexpr int kFrameFailedExit = 1;

// Where the CD's open errors show while a Session lives: the CD reports them through a plain
// function. Written by Session.
ModalDialogs* cdErrorDialogs = nullptr;

void showCdOpenError(const std::string& text) {
    if (cdErrorDialogs != nullptr)
        cdErrorDialogs->messageBox(text, kMessageCaption, MessageBoxButtons::Ok);
}

// While the program runs: the frame's message queue (which takes the CD's end-of-play
// notices from any thread), and CD errors shown in message boxes. All put back as they were
// afterwards.
class Session {
  public:
    explicit Session(ModalDialogs& dialogs)
        : previousMessages_(platform().messages),
          previousReporter_(cdState.reportOpenError),
          previousDialogs_(cdErrorDialogs) {
        if (previousMessages_ != nullptr) {
            queue_.emplace(*previousMessages_);
            queue_->pollDevice(platform().cdDrive);
            platform().messages = &*queue_;
        }
        cdErrorDialogs = &dialogs;
        setCdErrorReporter(&showCdOpenError);
    }
    ~Session() {
        setCdErrorReporter(previousReporter_);
        cdErrorDialogs = previousDialogs_;
        platform().messages = previousMessages_;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Where a CD play sends its end-of-play notice: the frame's queue; null without one.
    MediaNoticeTarget* noticeTarget() { return queue_ ? &*queue_ : nullptr; }

  private:
    WindowMessages* previousMessages_;
    CdErrorReporter previousReporter_;
    ModalDialogs* previousDialogs_;
    std::optional<PostedMessages> queue_;
};

// The splash shows for a second; the second passes also when it cannot show.
void showSplash(SplashScreen& splash) {
    const Picture picture = splashPicture();
    splash.showSplash(picture);
    if (platform().clock != nullptr) platform().clock->sleepMs(kSplashMs);
    splash.hideSplash();
}

void showStartupDialogs(ModalDialogs& dialogs, Profile& profile) {
    showInfoDialog(dialogs, shell.links.devSite);
    if (profile.getInt("Tip", "StartUp", 0) == 0) showTipOfTheDay(dialogs, profile);
}

// The frame from its creation to its closing; the CD closes with it.
int runFrame(const ShellParts& parts, Session& session, const ShellOptions& options,
             bool dialogsWanted) {
    FrameWindow& window = parts.frame;
    MainFrame frame(window, parts.dialogs, parts.profile, session.noticeTarget(),
                    options.prepareRun);
    if (!window.createFrame(frameDescription(shell.links, options.file), frame)) {
        std::fprintf(stderr, "lumivex98: the menu window cannot be made\n");
        return kFrameFailedExit;
    }
    frame.onCreated();
    if (!options.file.empty()) {
        (void)cdBuildTrackList(shell.trackList);  // whatever was listed shows
        window.setViewText(shell.trackList);
    }
    if (dialogsWanted) showStartupDialogs(parts.dialogs, parts.profile);
    window.runMessageLoop();
    window.holdOffScreenSaver(false);
    return shell.exitCode;
}

// A profile that cannot be saved is named on stderr and, for the user of the menu window who
// never sees stderr, in one box.
void saveProfile(const Profile& profile, ModalDialogs& dialogs) {
    // A profile that could not be read was reported at start and is never overwritten.
    if (profile.keptAsFound()) return;
    std::string error;
    if (profile.save(&error)) return;
    std::fprintf(stderr, "lumivex98: the settings were not saved: %s\n", error.c_str());
    dialogs.messageBox("The settings were not saved: " + error, kMessageCaption,
                       MessageBoxButtons::Ok);
}

}  // namespace

int runApplication(const ShellParts& parts, const ShellOptions& options) {
    if (parts.instance.claimSingleInstance(kWindowClass) == InstanceRole::Second) return 0;
    bool dialogsWanted = true;
    if (!options.file.empty() || options.playCd) {
        shell.autoRunPending = true;
        dialogsWanted = false;
    }
    if (options.run) {
        shell.runAtStart = true;
        dialogsWanted = false;
    }
    Session session(parts.dialogs);
    showSplash(parts.splash);
    if (!checkDisplayLibraryVersion(parts.dialogs)) return 0;

    Profile& profile = parts.profile;
    shell.links = loadAddresses(profile, options.userGuidePath);
    applySavedAudioChoice(profile, options.audioDevice, options.demo);
    std::string note = fallBackFromMissingDevice(platform().sound);
    if (options.noCdDrive) {
        cdState.controlsEnabled = false;  // the frame does not open the CD
        note += (note.empty() ? "" : "  ") + std::string(kNoCdDriveNote);
    }
    parts.frame.setStatusNote(note);
    applySavedGain(profile, options.gain);
    const int status = runFrame(parts, session, options, dialogsWanted);
    saveProfile(profile, parts.dialogs);
    return status;
}

}  // namespace lv
