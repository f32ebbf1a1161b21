// The CD controls over a simulated disc: enabling, playing, repeating, closing.
#include "cdaudio/cd_control.h"

#include <gtest/gtest.h>

#include "cd_fixture.h"
#include "cdaudio/cd_audio.h"

namespace lv::test {
namespace {

// Sectors per second of the simulated disc; the positions and track lengths below are in these
// units.
constexpr int32_t kSecond = SimulatedDisc::kFramesPerSecond;

struct Enabling {
    int32_t play, stop, pause, eject;
};

// Reads the enabled state of Play, Stop, Pause and Eject as the menu would show them.
Enabling enablingNow() {
    return {cdCommandUi(kCdCommandPlay).enabled, cdCommandUi(kCdCommandStop).enabled,
            cdCommandUi(kCdCommandPause).enabled, cdCommandUi(kCdCommandEject).enabled};
}

void expectEnabling(const Enabling& want, const char* what) {
    const Enabling got = enablingNow();
    EXPECT_EQ(got.play, want.play) << what << ": Play";
    EXPECT_EQ(got.stop, want.stop) << what << ": Stop";
    EXPECT_EQ(got.pause, want.pause) << what << ": Pause";
    EXPECT_EQ(got.eject, want.eject) << what << ": Eject";
}

class CdControlTest : public CdTest {
  protected:
    void SetUp() override {
        CdTest::SetUp();
        // Two tracks of 60 and 30 seconds. Creating the main window opens the device with the
        // controls on.
        disc.insertDisc({60 * kSecond, 30 * kSecond});  // the disc ends 92 s in
        cdOnMainWindowCreated();
        ASSERT_TRUE(cdState.controlsEnabled);
    }
    // Pumps the window's messages and handles the notices as the main window does.
    void pumpAndHandle() {
        // Each notice goes to cdOnMediaNotice, which is where an ended play restarts; without this
        // pump no repeat happens.
        for (int32_t code : pumpNotices()) cdOnMediaNotice(code, &window);
    }
    void advanceSeconds(uint32_t seconds) { clock.advance(seconds * 1000); }
};

TEST_F(CdControlTest, EnablesCommandsByTheDevicesMode) {
    struct Case {
        const char* what;
        void (*arrange)(SimulatedDisc& disc, PostedMessages& window);
        Enabling want;
    };
    const Case cases[] = {
        {"playing", [](SimulatedDisc&, PostedMessages& w) { cdPlay(&w); }, {0, 1, 1, 1}},
        {"paused",
         [](SimulatedDisc&, PostedMessages& w) {
             cdPlay(&w);
             cdPause();
         },
         {1, 1, 0, 1}},
        {"stopped", [](SimulatedDisc&, PostedMessages&) {}, {1, 0, 0, 1}},
        {"not ready", [](SimulatedDisc& d, PostedMessages&) { d.removeDisc(); }, {0, 0, 0, 0}},
        {"open", [](SimulatedDisc&, PostedMessages&) { cdEject(); }, {0, 0, 0, 0}},
        {"failed query", [](SimulatedDisc&, PostedMessages&) { cdDevice().closeAll(); },
         {0, 0, 0, 0}},
    };
    // Each case starts from a closed device and a fresh disc, so no mode carries over between
    // cases. Closing every device handle makes the mode query fail and turns all four commands
    // off.
    for (const Case& c : cases) {
        cdCloseDevice();
        disc.insertDisc({60 * kSecond, 30 * kSecond});
        ASSERT_TRUE(cdOpenDevice()) << c.what;
        c.arrange(disc, window);
        expectEnabling(c.want, c.what);
        EXPECT_TRUE(cdCommandUi(kCdCommandControl).enabled) << c.what;
        EXPECT_TRUE(cdCommandUi(kCdCommandControl).checked) << c.what;
    }
}

TEST_F(CdControlTest, ControlsOffDisableAllButControlCdWithoutAskingTheDevice) {
    // A stopped disc would enable Play, but with controls off all four commands are off without a
    // device query.
    cdState.controlsEnabled = false;  // the disc is in and stopped: asked, Play would be on
    expectEnabling({0, 0, 0, 0}, "controls off");
    EXPECT_TRUE(cdCommandUi(kCdCommandControl).enabled);
    EXPECT_FALSE(cdCommandUi(kCdCommandControl).checked);
}

// Each keyword must match whole as a case-insensitive prefix, and trailing text is allowed. A
// partial keyword, a leading space, "open" or an empty string all give Other.
TEST(CdModeText, MapsByKeywordPrefixInAnyCase) {
    const struct {
        const char* text;
        CdMode mode;
    } cases[] = {
        {"playing", CdMode::Playing},    {"PLAYING track 2", CdMode::Playing},
        {"not ready", CdMode::NotReady}, {"NOT READY", CdMode::NotReady},
        {"paused", CdMode::Paused},      {"Paused!", CdMode::Paused},
        {"stopped", CdMode::Stopped},    {"StoppedAndMore", CdMode::Stopped},
        {"play", CdMode::Other},         {"not", CdMode::Other},
        {"open", CdMode::Other},         {"", CdMode::Other},
        {" playing", CdMode::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(cdModeFromText(c.text), c.mode) << '"' << c.text << '"';
}

// While paused at 10 s the position holds and no repeat starts. After resuming, 3 + 80 more
// seconds pass the 90 s of tracks, so the notice restarts at the disc start; another 92 s repeats
// it again.
TEST_F(CdControlTest, PauseThenPlayResumesThereAndTheDiscStillRepeats) {
    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(10);
    cdRunCommand(kCdCommandPause, &window);
    EXPECT_EQ(cdGetMode(), CdMode::Paused);
    const int32_t paused = device().positionSectors();
    EXPECT_EQ(paused, disc.discStartSectors() + 10 * kSecond);
    advanceSeconds(5);
    pumpAndHandle();
    EXPECT_EQ(device().positionSectors(), paused) << "a pause ends the play without a repeat";

    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(3);
    EXPECT_EQ(device().positionSectors(), paused + 3 * kSecond);
    advanceSeconds(80);  // past the end of the disc
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Playing);
    EXPECT_EQ(device().positionSectors(), disc.discStartSectors()) << "the repeat starts at the start";
    advanceSeconds(92);
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Playing) << "and repeats again";
}

// Stop ends play without a repeat, so 200 s later the disc is still stopped at its start.
TEST_F(CdControlTest, StopRewindsAtOnceAndNoRepeatFollows) {
    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(20);
    const uint64_t sleptBefore = clock.totalSlept();
    cdRunCommand(kCdCommandStop, &window);
    EXPECT_EQ(clock.totalSlept() - sleptBefore, 0u) << "the digital player needs no wait";
    EXPECT_EQ(device().positionSectors(), disc.discStartSectors());
    advanceSeconds(200);
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Stopped);
    EXPECT_EQ(device().positionSectors(), disc.discStartSectors());
}

// Closing the CD, as every exit from the menu window does, never waits: not with a disc
// playing, not without a drive.
TEST_F(CdControlTest, ClosingNeverWaits) {
    // The drive is restored and the window re-created after each pass, so the next pass can play
    // again.
    for (const bool drive : {true, false}) {
        cdRunCommand(kCdCommandPlay, &window);
        disc.setDrivePresent(drive);
        const uint64_t sleptBefore = clock.totalSlept();
        cdOnMainWindowDestroyed();
        EXPECT_EQ(clock.totalSlept() - sleptBefore, 0u) << (drive ? "a drive" : "no drive");
        disc.setDrivePresent(true);
        cdOnMainWindowCreated();
    }
}

// Turning Control CD off rewinds and closes the shared device, and later notices reopen nothing.
// Turning it on again without a drive fails: the controls stay off and unchecked, and exactly one
// NoDevice message is shown.
TEST_F(CdControlTest, ControlCdOffDuringPlayStopsRewindsAndClosesThenFailsToReopenWithoutDrive) {
    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(20);
    cdRunCommand(kCdCommandControl, &window);
    EXPECT_FALSE(cdState.controlsEnabled);
    EXPECT_FALSE(device().isSharedOpen());
    EXPECT_EQ(device().positionSectors(), disc.discStartSectors());
    advanceSeconds(200);
    pumpAndHandle();
    EXPECT_FALSE(device().isSharedOpen()) << "no repeat reopens or plays";

    disc.setDrivePresent(false);
    cdRunCommand(kCdCommandControl, &window);
    EXPECT_FALSE(cdState.controlsEnabled);
    EXPECT_FALSE(cdCommandUi(kCdCommandControl).checked);
    ASSERT_EQ(shownErrors().size(), 1u);
    EXPECT_EQ(shownErrors()[0], cdResultText(CdResult::NoDevice));
}

TEST_F(CdControlTest, LeavingDuringPlayStopsRewindsAndClosesWhateverTheSetting) {
    // The window is destroyed with controls both on and off; the second pass reopens the device
    // that the first pass closed.
    for (bool controls : {true, false}) {
        if (!device().isSharedOpen()) {
            ASSERT_TRUE(cdOpenDevice());
        }
        cdRunCommand(kCdCommandPlay, &window);
        advanceSeconds(20);
        cdState.controlsEnabled = controls;
        cdOnMainWindowDestroyed();
        EXPECT_FALSE(device().isSharedOpen()) << controls;
        EXPECT_EQ(device().positionSectors(), disc.discStartSectors()) << controls;
        advanceSeconds(100);
        EXPECT_EQ(device().positionSectors(), disc.discStartSectors()) << controls;
    }
}

// With the door open the mode reads Other, so notices after 200 s start nothing.
TEST_F(CdControlTest, EjectOpensTheDoorAndDisablesThePlayer) {
    cdRunCommand(kCdCommandPlay, &window);
    cdRunCommand(kCdCommandEject, &window);
    EXPECT_TRUE(device().isDoorOpen());
    EXPECT_TRUE(disc.isTrayOpen());
    expectEnabling({0, 0, 0, 0}, "door open");
    advanceSeconds(200);
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Other);
}

// Uses the base fixture, so the window is created with no drive. Reading the command states
// afterwards shows no further message.
TEST_F(CdTest, WithoutADriveTheOpenFailsOnceAndTheControlsStayOff) {
    disc.setDrivePresent(false);
    cdOnMainWindowCreated();
    EXPECT_FALSE(cdState.controlsEnabled);
    ASSERT_EQ(shownErrors().size(), 1u);
    EXPECT_EQ(shownErrors()[0], cdResultText(CdResult::NoDevice));
    expectEnabling({0, 0, 0, 0}, "no drive");
    EXPECT_FALSE(cdCommandUi(kCdCommandControl).checked);
    EXPECT_EQ(shownErrors().size(), 1u) << "updating the controls shows nothing more";
}

// With controls off at start, the device is never opened and no error is shown.
TEST_F(CdTest, StartWithControlsOffLeavesTheDeviceClosed) {
    cdState.controlsEnabled = false;
    cdOnMainWindowCreated();
    EXPECT_FALSE(device().isSharedOpen());
    EXPECT_TRUE(shownErrors().empty());
}

}  // namespace
}  // namespace lv::test
