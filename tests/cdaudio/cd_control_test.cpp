// The CD controls over a simulated disc: enabling, playing, repeating, closing.
#include "cdaudio/cd_control.h"

#include <gtest/gtest.h>

#include "cd_fixture.h"
#include "cdaudio/cd_audio.h"

namespace lv::test {
namespace {

constexpr uint32_t kSecond = SimulatedDisc::kFramesPerSecond;

struct Enabling {
    int32_t play, stop, pause, eject;
};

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
        disc.insertDisc({60 * kSecond, 30 * kSecond});  // the disc ends 92 s in
        cdOnMainWindowCreated();
        ASSERT_EQ(settings.cdControlsEnabled, 1);
    }
    // Pumps the window's messages and handles the notices as the main window does.
    void pumpAndHandle() {
        for (int32_t code : pumpNotices()) cdOnMediaNotice(code, &window);
    }
    void advanceSeconds(uint32_t seconds) { clock.advance(seconds * 1000); }
};

TEST_F(CdControlTest, EnablesCommandsByTheDevicesMode) {
    struct Case {
        const char* modeText;
        Enabling want;
    };
    const Case cases[] = {
        {"playing", {0, 1, 1, 1}},
        {"paused", {1, 1, 0, 1}},
        {"stopped", {1, 0, 0, 1}},
        {"not ready", {0, 0, 0, 0}},
        {"open", {0, 0, 0, 0}},
        {"PLAYING", {0, 1, 1, 1}},
        {"Paused at 3", {1, 1, 0, 1}},
        {"STOPPED.", {1, 0, 0, 1}},
        {"Not Ready: no disc", {0, 0, 0, 0}},
        {"seeking", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        disc.forceModeText(c.modeText);
        expectEnabling(c.want, c.modeText);
    }
    disc.forceModeText("");
    disc.failOperation(SimulatedOperation::StatusMode, kMediaReadFailed);
    expectEnabling({0, 0, 0, 0}, "failed query");
    EXPECT_TRUE(cdCommandUi(kCdCommandControl).enabled);
    EXPECT_TRUE(cdCommandUi(kCdCommandControl).checked);
}

TEST_F(CdControlTest, ControlsOffDisableAllButControlCdWithoutAskingTheDevice) {
    disc.forceModeText("stopped");
    settings.cdControlsEnabled = 0;
    disc.failOperation(SimulatedOperation::StatusMode, kMediaReadFailed);
    expectEnabling({0, 0, 0, 0}, "controls off");
    EXPECT_TRUE(cdCommandUi(kCdCommandControl).enabled);
    EXPECT_FALSE(cdCommandUi(kCdCommandControl).checked);
}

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

TEST_F(CdControlTest, PauseThenPlayResumesThereAndTheDiscStillRepeats) {
    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(10);
    cdRunCommand(kCdCommandPause, &window);
    EXPECT_EQ(cdGetMode(), CdMode::Paused);
    const uint32_t paused = disc.positionFrames();
    EXPECT_EQ(paused, disc.discStartFrames() + 10 * kSecond);
    advanceSeconds(5);
    pumpAndHandle();
    EXPECT_EQ(disc.positionFrames(), paused) << "a pause ends the play without a repeat";

    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(3);
    EXPECT_EQ(disc.positionFrames(), paused + 3 * kSecond);
    advanceSeconds(80);  // past the end of the disc
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Playing);
    EXPECT_EQ(disc.positionFrames(), disc.discStartFrames()) << "the repeat starts at the start";
    advanceSeconds(92);
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Playing) << "and repeats again";
}

TEST_F(CdControlTest, StopRewindsAfterOneSecondAndNoRepeatFollows) {
    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(20);
    const uint64_t sleptBefore = clock.totalSlept();
    cdRunCommand(kCdCommandStop, &window);
    EXPECT_EQ(clock.totalSlept() - sleptBefore, 1000u);
    EXPECT_EQ(disc.positionFrames(), disc.discStartFrames());
    advanceSeconds(200);
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Stopped);
    EXPECT_EQ(disc.positionFrames(), disc.discStartFrames());
}

TEST_F(CdControlTest, ControlCdOffDuringPlayStopsRewindsAndClosesThenFailsToReopenWithoutDrive) {
    cdRunCommand(kCdCommandPlay, &window);
    advanceSeconds(20);
    cdRunCommand(kCdCommandControl, &window);
    EXPECT_EQ(settings.cdControlsEnabled, 0);
    EXPECT_FALSE(disc.isSharedOpen());
    EXPECT_EQ(disc.positionFrames(), disc.discStartFrames());
    advanceSeconds(200);
    pumpAndHandle();
    EXPECT_FALSE(disc.isSharedOpen()) << "no repeat reopens or plays";

    disc.setDrivePresent(false);
    cdRunCommand(kCdCommandControl, &window);
    EXPECT_EQ(settings.cdControlsEnabled, 0);
    EXPECT_FALSE(cdCommandUi(kCdCommandControl).checked);
    ASSERT_EQ(shownErrors().size(), 1u);
    EXPECT_EQ(shownErrors()[0], mediaErrorText(kMediaNoDevice));
}

TEST_F(CdControlTest, LeavingDuringPlayStopsRewindsAndClosesWhateverTheSetting) {
    for (int32_t controls : {1, 0}) {
        if (!disc.isSharedOpen()) {
            ASSERT_EQ(cdOpenDevice(), 1);
        }
        cdRunCommand(kCdCommandPlay, &window);
        advanceSeconds(20);
        settings.cdControlsEnabled = controls;
        cdOnMainWindowDestroyed();
        EXPECT_FALSE(disc.isSharedOpen()) << controls;
        EXPECT_EQ(disc.positionFrames(), disc.discStartFrames()) << controls;
        advanceSeconds(100);
        EXPECT_EQ(disc.positionFrames(), disc.discStartFrames()) << controls;
    }
}

TEST_F(CdControlTest, EjectOpensTheDoorAndDisablesThePlayer) {
    cdRunCommand(kCdCommandPlay, &window);
    cdRunCommand(kCdCommandEject, &window);
    EXPECT_TRUE(disc.isDoorOpen());
    expectEnabling({0, 0, 0, 0}, "door open");
    advanceSeconds(200);
    pumpAndHandle();
    EXPECT_EQ(cdGetMode(), CdMode::Other);
}

TEST_F(CdTest, WithoutADriveTheOpenFailsOnceAndTheControlsStayOff) {
    disc.setDrivePresent(false);
    cdOnMainWindowCreated();
    EXPECT_EQ(settings.cdControlsEnabled, 0);
    ASSERT_EQ(shownErrors().size(), 1u);
    EXPECT_EQ(shownErrors()[0], mediaErrorText(kMediaNoDevice));
    expectEnabling({0, 0, 0, 0}, "no drive");
    EXPECT_FALSE(cdCommandUi(kCdCommandControl).checked);
    EXPECT_EQ(shownErrors().size(), 1u) << "updating the controls shows nothing more";
}

TEST_F(CdTest, StartWithControlsOffLeavesTheDeviceClosed) {
    settings.cdControlsEnabled = 0;
    cdOnMainWindowCreated();
    EXPECT_FALSE(disc.isSharedOpen());
    EXPECT_TRUE(shownErrors().empty());
}

}  // namespace
}  // namespace lv::test
