// The CD audio device's own rules over a simulated drive: which command ends a play with which
// notice, the door, the devices opened by kind and their time formats.
#include "cdaudio/cd_device.h"

#include <gtest/gtest.h>

#include <functional>

#include "cd_fixture.h"

namespace lv::test {
namespace {

// The clock counts milliseconds, and one second of play moves the position by this many sectors.
// SetUp's disc of 60 s and 30 s tracks therefore runs 90 s in all.
constexpr int32_t kSecond = SimulatedDisc::kFramesPerSecond;

// Keeps every code posted to it, in order. A test compares the whole list, so a missing, extra or
// repeated notice fails.
class RecordingTarget : public MediaNoticeTarget {
  public:
    void postMediaNotice(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// Before each test, a two-track disc (60 s, then 30 s) goes in and the shared device is opened.
// The ASSERT in SetUp stops the test if that open fails.
class CdDeviceTest : public CdTest {
  protected:
    void SetUp() override {
        CdTest::SetUp();
        disc.insertDisc({60 * kSecond, 30 * kSecond});
        ASSERT_EQ(device().openShared(), CdResult::Ok);
    }
    // The text starts as "untouched", so a statusMode that writes nothing shows up as a mismatch.
    // The result code is dropped; tests that need it call statusMode directly.
    std::string modeText() {
        std::string text = "untouched";
        device().statusMode(text);
        return text;
    }
};

TEST_F(CdDeviceTest, EachPlayWithATargetGetsExactlyOneNoticeForHowItEnded) {
    using N = CdNotice;
    struct Case {
        const char* what;
        // The action gets the device, the drive and a second target. Only the "play with a target"
        // case uses the second target, passing it to a new play.
        std::function<void(CdAudioDevice&, SimulatedDisc&, RecordingTarget& second)> act;
        std::vector<int32_t> first;   // what the play's target hears, in the end
        std::vector<int32_t> second;  // what a second target hears
    };
    // Turns notices into the int32_t codes that RecordingTarget stores, so the expected lists
    // compare with ==.
    auto codes = [](std::initializer_list<N> notices) {
        std::vector<int32_t> out;
        for (N n : notices) out.push_back(static_cast<int32_t>(n));
        return out;
    };
    const Case cases[] = {
        {"pause", [](auto& d, auto&, auto&) { d.pause(); }, codes({N::Aborted}), {}},
        {"stop", [](auto& d, auto&, auto&) { d.stop(); }, codes({N::Aborted}), {}},
        {"rewind", [](auto& d, auto&, auto&) { d.seekToStart(); }, codes({N::Aborted}), {}},
        {"eject", [](auto& d, auto&, auto&) { d.openDoor(); }, codes({N::Aborted}), {}},
        {"close", [](auto& d, auto&, auto&) { d.closeAll(); }, codes({N::Aborted}), {}},
        {"play with a target", [](auto& d, auto&, auto& t) { d.play(&t); },
         codes({N::Superseded}), codes({N::Successful})},
        {"play without one", [](auto& d, auto&, auto&) { d.play(nullptr); },
         codes({N::Successful}), {}},
        {"the end", [](auto&, auto&, auto&) {}, codes({N::Successful}), {}},
        {"a read failure",
         [](auto&, auto& drive, auto&) {
             // From here on the drive's reads fail with ReadFailed. The running play's target then
             // expects Failure.
             drive.failOperation(SimulatedFailure::Read, CdResult::ReadFailed);
         },
         codes({N::Failure}), {}},
    };
    // Each case starts from the same state. Everything is closed, the read failure is set back to
    // Ok, the disc is reinserted and the device is opened afresh.
    for (const Case& c : cases) {
        device().closeAll();
        disc.failOperation(SimulatedFailure::Read, CdResult::Ok);
        disc.insertDisc({60 * kSecond, 30 * kSecond});
        ASSERT_EQ(device().openShared(), CdResult::Ok) << c.what;
        RecordingTarget first, second;
        ASSERT_EQ(device().play(&first), CdResult::Ok) << c.what;
        // Ten seconds in, the play is well inside the 60 s first track when the action runs.
        clock.advance(10 * 1000);
        c.act(device(), disc, second);
        clock.advance(200 * 1000);  // past the end of the disc
        // 10 s + 200 s is well past the disc's 90 s. Polling lets the drive act on that time, so a
        // play still running ends with Successful.
        disc.poll();
        // Comparing whole vectors checks the count too: the play's target must hear exactly one
        // notice.
        EXPECT_EQ(first.codes, c.first) << c.what;
        EXPECT_EQ(second.codes, c.second) << c.what;
    }
}

TEST_F(CdDeviceTest, TheModeTextFollowsTheDiscTheDoorAndTheCommands) {
    RecordingTarget target;
    EXPECT_EQ(modeText(), "stopped");
    device().play(&target);
    EXPECT_EQ(modeText(), "playing");
    device().pause();
    EXPECT_EQ(modeText(), "paused");
    // Five seconds pass while paused, then one second of play. The position must grow by exactly
    // kSecond, so the paused time added nothing.
    const int32_t paused = device().positionSectors();
    clock.advance(5000);
    device().play(nullptr);
    clock.advance(1000);
    EXPECT_EQ(device().positionSectors(), paused + kSecond) << "a paused disc resumes there";
    device().stop();
    EXPECT_EQ(modeText(), "stopped");
    EXPECT_EQ(device().positionSectors(), paused + kSecond) << "a stop keeps the position";
    device().seekToStart();
    EXPECT_EQ(device().positionSectors(), 0);
    EXPECT_EQ(device().openDoor(), CdResult::Ok);
    EXPECT_EQ(modeText(), "open");
    // With the door open a play is refused with NotReady rather than started.
    EXPECT_EQ(device().play(&target), CdResult::NotReady);
    device().closeAll();
    std::string closedText;
    // A fresh string is used because modeText drops the result code. Once everything is closed,
    // statusMode reports NotOpen.
    EXPECT_EQ(device().statusMode(closedText), CdResult::NotOpen);
    disc.removeDisc();
    ASSERT_EQ(device().openShared(), CdResult::Ok) << "a drive without a disc opens";
    EXPECT_EQ(modeText(), "not ready");
    // A second shared open, while the first is still open, is refused with AlreadyOpen.
    EXPECT_EQ(device().openShared(), CdResult::AlreadyOpen);
}

// The drive refuses the eject, yet the play is still stopped and rewound to sector 0 while the
// door stays shut.
TEST_F(CdDeviceTest, AnEjectTheDriveRefusesLeavesTheDiscInRewound) {
    device().play(nullptr);
    clock.advance(10 * 1000);
    disc.failOperation(SimulatedFailure::Eject, CdResult::CannotEject);
    EXPECT_EQ(device().openDoor(), CdResult::CannotEject);
    EXPECT_EQ(modeText(), "stopped");
    EXPECT_EQ(device().positionSectors(), 0);
    EXPECT_EQ(device().errorText(CdResult::CannotEject),
              "The CD audio device cannot open its door.");
}

TEST_F(CdDeviceTest, DevicesByKindReportTrackStartsInTheirTimeFormat) {
    // Track 1 lasts 3*60*75 + 17*75 + 37 = 14812 frames; track 2 lasts 75 frames.
    disc.insertDisc({3 * 60 * kSecond + 17 * kSecond + 37, 75});
    // Ids start at 0, so the EXPECT_NE checks show each open by kind assigned a new nonzero id,
    // distinct from the shared device's.
    CdDeviceId first = 0, second = 0;
    ASSERT_EQ(device().openByKind(first), CdResult::Ok);
    ASSERT_EQ(device().openByKind(second), CdResult::Ok);
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_NE(first, device().sharedDeviceId());

    struct Case {
        CdTimeFormat format;
        int32_t track;
        CdResult result;
        uint32_t position;
    };
    // Starts include the 150-frame lead-in. Track 1: 150 frames = 2000 ms, packed as 00:02:00 =
    // 2<<8. Track 2: 14962 frames = 199 s + 37 frames = 3:19:37, with minutes in the low byte.
    // Tracks 0 and 3 give BadTrack and leave the position at 0.
    const Case cases[] = {
        {CdTimeFormat::Milliseconds, 1, CdResult::Ok, 2000},
        {CdTimeFormat::Milliseconds, 2, CdResult::Ok, (150 + 14812) * 1000 / 75},
        {CdTimeFormat::MinutesSecondsFrames, 1, CdResult::Ok, 2u << 8},
        {CdTimeFormat::MinutesSecondsFrames, 2, CdResult::Ok, 3u | 19u << 8 | 37u << 16},
        {CdTimeFormat::MinutesSecondsFrames, 0, CdResult::BadTrack, 0},
        {CdTimeFormat::MinutesSecondsFrames, 3, CdResult::BadTrack, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(device().setTimeFormat(first, c.format), CdResult::Ok);
        uint32_t position = 0;
        EXPECT_EQ(device().trackPosition(first, c.track, position), c.result) << c.track;
        EXPECT_EQ(position, c.position) << c.track;
    }
    uint32_t ms = 0;
    // Only `first` had its format changed. `second` was never given one and still answers in
    // milliseconds.
    EXPECT_EQ(device().trackPosition(second, 1, ms), CdResult::Ok);
    EXPECT_EQ(ms, 2000u) << "each device keeps its own format";

    EXPECT_EQ(device().close(first), CdResult::Ok);
    // A closed id is rejected from then on by close, trackCount and setTimeFormat.
    EXPECT_EQ(device().close(first), CdResult::BadDeviceId);
    int32_t count = 0;
    EXPECT_EQ(device().trackCount(first, count), CdResult::BadDeviceId);
    EXPECT_EQ(device().setTimeFormat(first, CdTimeFormat::Milliseconds), CdResult::BadDeviceId);
    device().closeAll();
    EXPECT_EQ(device().openDeviceCount(), 0) << "closing all closes the devices by kind";
    EXPECT_EQ(device().sharedDeviceId(), 0);
}

}  // namespace
}  // namespace lv::test
