// Start-up: one copy, the splash second, the frame, the start-up dialogs, a file or --run
// that runs at once, and the profile saved at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cdaudio/cd_state.h"
#include "shell/commands.h"
#include "shell_fixture.h"

namespace lv::test {
namespace {

const char* const kInfoTitle = "Lumivex98 - Velto and Davozada";
const char* const kTipTitle = "Lumivex98 Tip of the Day";

TEST_F(ShellTest, OrdinaryStartShowsSplashFrameInformationAndTip) {
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(toolkit.askedWindowClass(), "Lumivex98");
    EXPECT_EQ(toolkit.events(),
              (std::vector<std::string>{"splash", "hide splash", "frame",
                                        "dialog " + std::string(kInfoTitle),
                                        "dialog " + std::string(kTipTitle), "close"}));
    EXPECT_EQ(toolkit.splash().width, 400);
    EXPECT_EQ(toolkit.splashHiddenAtMs() - toolkit.splashShownAtMs(), 1000u);
    EXPECT_EQ(toolkit.frame().title, "Untitled - velto");
    EXPECT_TRUE(toolkit.viewText().empty());
    EXPECT_TRUE(toolkit.messageBoxes().empty());
}

TEST_F(ShellTest, StartUpWaitsASecondAlsoWithoutASplash) {
    toolkit.hideSplashes();
    uint64_t sleptBeforeTheLoop = 0;
    toolkit.queueIdle([&] { sleptBeforeTheLoop = clock.totalSlept(); });
    start();
    EXPECT_EQ(toolkit.events().front(), "hide splash");
    EXPECT_EQ(sleptBeforeTheLoop, 1000u);
}

TEST_F(ShellTest, ASecondCopyEndsShowingNothing) {
    toolkit.setInstanceRole(InstanceRole::Second);
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(toolkit.events().empty());
    EXPECT_FALSE(disc.isOpen());
    EXPECT_EQ(clock.totalSlept(), 0u);
}

TEST_F(ShellTest, ProfileSayingNoTipsAtStartUpShowsNone) {
    profile.setInt("Tip", "StartUp", 1);
    start();
    EXPECT_EQ(dialogTitles(), (std::vector<std::string>{kInfoTitle}));
}

TEST_F(ShellTest, InformationDialogVisitsTheDevelopmentSiteAndStaysOpen) {
    toolkit.queueDialog(kInfoTitle, {DialogAction::press(1003), DialogAction::press(1003),
                                     DialogAction::press(kDialogOk)});
    toolkit.queueAnswer(MessageBoxAnswer::Yes);  // the first question; the second gets No
    profile.setInt("Tip", "StartUp", 1);
    start();
    const DialogRecord& info = toolkit.dialogs().front();
    EXPECT_EQ(info.result, kDialogOk);
    EXPECT_EQ(controlOf(info.snapshots.front(), 1002)->text,
              "Thank you for using Lumivex98 - Alpha 0.6.\r\n\r\nThis version of Lumivex98 is an "
              "alpha version\r\n"
              "To continue running Lumivex98, hit the \"Continue\" button.\r\n"
              "To visit the development web site, hit the \"Visit Web Site\" button");
    ASSERT_EQ(toolkit.messageBoxes().size(), 2u);
    EXPECT_EQ(toolkit.messageBoxes()[0].text, "Go to the Lumivex98 Development Web site?");
    EXPECT_EQ(toolkit.messageBoxes()[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(recording.opened, (std::vector<std::string>{"https://dev.lumivex98.example.org/"}));
}

// A file on the command line: the document lists the disc, no dialogs, and the frame plays
// the disc and runs at once. Without a usable CD nothing is posted.
TEST_F(ShellTest, FileListsTheDiscPlaysItAndRuns) {
    shortRuns(5);
    int32_t prepared = 0;
    ShellOptions options;
    options.file = "album.cue";
    options.prepareRun = [&prepared] { ++prepared; };
    EXPECT_EQ(start(options), 0);
    EXPECT_TRUE(toolkit.dialogs().empty());
    EXPECT_EQ(toolkit.viewText(),
              "Track  1 - 00:02:00\r\n\r\nTrack  2 - 01:02:00\r\n\r\nTrack  3 - 01:32:00\r\n\r\n");
    EXPECT_EQ(toolkit.frame().title, "album.cue - velto");
    EXPECT_EQ(toolkit.events(),
              (std::vector<std::string>{"splash", "hide splash", "frame", "command 32793",
                                        "command 32772", "close"}));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(presentedFrameCount(), 5);
    EXPECT_FALSE(disc.isOpen()) << "closing the frame closes the CD";
    EXPECT_FALSE(shell.autoRunPending);
}

TEST_F(ShellTest, FileWithoutAUsableCdRunsNothing) {
    disc.setDrivePresent(false);
    ShellOptions options;
    options.file = "album.cue";
    start(options);
    EXPECT_FALSE(cdState.controlsEnabled);
    ASSERT_EQ(toolkit.messageBoxes().size(), 1u) << "the CD error, once";
    EXPECT_EQ(toolkit.events(),
              (std::vector<std::string>{"splash", "hide splash", "message box", "frame", "close"}));
}

// A machine without a CD drive, and no disc image named: the menu starts with the CD controls
// off and says so in the status bar, without the CD's error box. Turning them on shows the
// box, as does a drive that is there but fails.
TEST_F(ShellTest, NoCdDriveStartsWithTheControlsOffAndANote) {
    struct Case {
        const char* what;
        bool noCdDrive;  // as the app finds it
        size_t boxesAtStart;
        bool controlsOn;
        const char* note;
    };
    const Case cases[] = {
        {"no drive, no image", true, 0, false, "No CD drive was found: the CD controls are off."},
        {"a drive that fails", false, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetShellState();
        cdState.controlsEnabled = true;
        disc.setDrivePresent(false);
        profile.setInt("Tip", "StartUp", 1);
        HeadlessToolkit caseToolkit;
        size_t boxesAtStart = 99;
        bool controlsAtStart = true;
        caseToolkit.queueIdle([&] {
            boxesAtStart = caseToolkit.messageBoxes().size();
            controlsAtStart = cdState.controlsEnabled;
        });
        caseToolkit.queueCommand(kCmdControlCd);  // the user turns the controls on
        ShellOptions options;
        options.noCdDrive = c.noCdDrive;
        EXPECT_EQ(runApplication(partsOf(caseToolkit, profile), options), 0);
        EXPECT_EQ(boxesAtStart, c.boxesAtStart);
        EXPECT_EQ(controlsAtStart, c.controlsOn);
        EXPECT_EQ(caseToolkit.statusNote(), c.note);
        ASSERT_EQ(caseToolkit.messageBoxes().size(), c.boxesAtStart + 1) << "turned on: the box";
        EXPECT_FALSE(cdState.controlsEnabled);
    }
}

TEST_F(ShellTest, RunOptionRunsAtOnceWithoutTheCd) {
    shortRuns(3);
    ShellOptions options;
    options.run = true;
    start(options);
    EXPECT_TRUE(toolkit.dialogs().empty());
    EXPECT_EQ(toolkit.events(), (std::vector<std::string>{"splash", "hide splash", "frame",
                                                          "command 32772", "close"}));
    EXPECT_EQ(presentedFrameCount(), 3);
}

TEST_F(ShellTest, FrameThatCannotBeMadeEndsTheProgram) {
    toolkit.failFrameCreation();
    EXPECT_EQ(start(), 1);
    EXPECT_TRUE(toolkit.dialogs().empty());
    EXPECT_FALSE(disc.isOpen());
}

// The screen saver and the display's power saving are held off while a run shows, not while
// the menu waits, in the foreground or behind other windows.
TEST_F(ShellTest, ScreenSaverIsHeldOffOnlyDuringARun) {
    shortRuns(3);
    profile.setInt("Tip", "StartUp", 1);
    std::vector<bool> held;
    toolkit.queueIdle([&] { held.push_back(toolkit.screenSaverHeld()); });
    toolkit.queueCommand(kCmdRun);
    toolkit.queueIdle([&] { held.push_back(toolkit.screenSaverHeld()); });
    display.setFrameObserver({[&](const PresentedFrame&) { held.push_back(toolkit.screenSaverHeld()); },
                              nullptr});
    start();
    display.setFrameObserver({});
    EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, false}));
    EXPECT_FALSE(toolkit.screenSaverHeld());
}

TEST_F(ShellTest, ProfileIsSavedAtTheEndAndAFailureIsNamed) {
    const std::filesystem::path path = dir.path() / "config" / "lumivex98.ini";
    Profile saved(path.string());
    saved.setInt("Tip", "StartUp", 1);
    HeadlessToolkit savingToolkit;
    runApplication(partsOf(savingToolkit, saved), {});
    Profile reread(path.string());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.getInt("Tip", "StartUp", 0), 1);

    std::ofstream(dir.path() / "blocker") << "a file, not a folder";
    Profile unsaved((dir.path() / "blocker" / "lumivex98.ini").string());
    HeadlessToolkit failingToolkit;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runApplication(partsOf(failingToolkit, unsaved), {}), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("lumivex98: the settings were not saved: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    // The menu's user sees it too, in one box.
    EXPECT_TRUE(savingToolkit.messageBoxes().empty());
    ASSERT_EQ(failingToolkit.messageBoxes().size(), 1u);
    EXPECT_EQ(failingToolkit.messageBoxes().front().text.rfind("The settings were not saved: ", 0), 0u)
        << failingToolkit.messageBoxes().front().text;
}

}  // namespace
}  // namespace lv::test
