/*
 * Drives updateSoundFrame with blocks completed by hand in the capture ring of a scripted sound
 * source. The first call opens capture and returns NoSoundYet. After that, each completed block is
 * judged Quiet or Sound from the peak-to-peak range of each channel, and the loud flag is set from
 * the same ranges. A failed open is never retried. In demo mode no capture is opened; a signal
 * drawn from rnd, four draws per pair, is written instead, and blocks that complete meanwhile
 * never reach the sound frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "core/random.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

// A full capture block without a rise through the centre in its first pairs, whose left
// and right channels have the given peak-to-peak ranges.
std::vector<uint8_t> blockWithRanges(int left, int right) {
    std::vector<uint8_t> block(kCaptureBlockBytes);
    for (int i = 0; i < kCaptureBlockBytes; i += 2) {
        block[i] = 20;
        block[i + 1] = 30;
    }
    // Every pair is left 20 and right 30, and one sample of each channel is raised, so each
    // channel's range is exactly the value given.
    block[2 * 500] = static_cast<uint8_t>(20 + left);
    block[2 * 900 + 1] = static_cast<uint8_t>(30 + right);
    return block;
}

constexpr SoundFrameResult kSound = SoundFrameResult::Sound;
constexpr SoundFrameResult kQuiet = SoundFrameResult::Quiet;
constexpr SoundFrameResult kNoSoundYet = SoundFrameResult::NoSoundYet;

class SoundFrameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // With a scripted source, blocks reach capture only through completeBlock.
        soundSource.useScript();
    }
    // Runs the step once so capture opens, then completes one block with these ranges.
    void openAndFeed(int left, int right) {
        // Only the first call opens capture, and it must come before any block can be completed.
        if (!captureIsOpen()) {
            ASSERT_EQ(updateSoundFrame(), kNoSoundYet);
        }
        const std::vector<uint8_t> block = blockWithRanges(left, right);
        ASSERT_TRUE(captureRing().completeBlock(block.data(), kCaptureBlockBytes));
    }
};

// A range of 5 or more on either channel gives Sound, and both at 4 or less give Quiet. Loud needs
// 221 on one channel, so 220 on both is not loud.
TEST_F(SoundFrameTest, QuietAndLoudFollowTheChannelRanges) {
    const struct {
        int left, right;
        SoundFrameResult result;
        bool loud;
    } cases[] = {
        {0, 0, kQuiet, false},     {4, 4, kQuiet, false},     {5, 0, kSound, false},
        {0, 5, kSound, false},     {4, 5, kSound, false},     {220, 0, kSound, false},
        {221, 0, kSound, true},    {0, 221, kSound, true},    {220, 220, kSound, false},
        {235, 225, kSound, true},
    };
    for (const auto& c : cases) {
        openAndFeed(c.left, c.right);
        EXPECT_EQ(updateSoundFrame(), c.result) << "ranges " << c.left << ", " << c.right;
        EXPECT_EQ(sound.loud, c.loud) << "ranges " << c.left << ", " << c.right;
    }
}

TEST_F(SoundFrameTest, RangesOfEachChannel) {
    // Even bytes are left and odd bytes are right. The 128 filling lies between each channel's
    // extremes, so left is 140 - 3 = 137 and right is 250 - 100 = 150.
    std::vector<uint8_t> frame(kSoundFrameBytes, 128);
    frame[0] = 3;        // left, first pair
    frame[2047] = 250;   // right, last pair
    frame[1000] = 140;   // left
    frame[1] = 100;      // right
    int32_t left = -1;
    int32_t right = -1;
    soundFrameRanges(frame.data(), left, right);
    EXPECT_EQ(left, 140 - 3);
    EXPECT_EQ(right, 250 - 100);
}

// No block has completed, so nothing is analysed and the loud flag set beforehand stays.
TEST_F(SoundFrameTest, NoSoundYetKeepsTheLoudFlag) {
    sound.loud = true;
    EXPECT_EQ(updateSoundFrame(), kNoSoundYet) << "capture just opened";
    EXPECT_EQ(updateSoundFrame(), kNoSoundYet);
    EXPECT_TRUE(sound.loud);
    EXPECT_TRUE(captureIsOpen());
}

// A source without a script fails to open. Switching back to a working source afterwards still
// gives NoSoundYet, and capture stays closed.
TEST_F(SoundFrameTest, FailedOpenGivesNoSoundForeverAndIsNotRetried) {
    HeadlessSoundSource silent;
    platform().sound = &silent;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(updateSoundFrame(), kNoSoundYet);
    platform().sound = &soundSource;
    EXPECT_EQ(updateSoundFrame(), kNoSoundYet);
    EXPECT_FALSE(captureIsOpen());
}

// The second call gets no new block yet still returns Sound, and with loudFramesPerChange at zero
// the flag drops.
TEST_F(SoundFrameTest, LoudFlagNeverRisesWhenLoudCountingIsOff) {
    openAndFeed(235, 235);
    EXPECT_EQ(updateSoundFrame(), kSound);
    EXPECT_TRUE(sound.loud);
    engineConstants.loudFramesPerChange = 0;
    EXPECT_EQ(updateSoundFrame(), kSound);
    EXPECT_FALSE(sound.loud) << "cleared on every analysed frame";
}

// Pair 0 is fixed at 144 left and 112 right, and the loud flag is left as it was.
TEST_F(SoundFrameTest, DemoModeWritesTheDemoSignalWithoutOpeningCapture) {
    settings.demoMode = true;
    sound.loud = true;
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(updateSoundFrame(), kSound);
        EXPECT_EQ(sound.frame[0], 144);
        EXPECT_EQ(sound.frame[1], 112);
    }
    EXPECT_FALSE(captureIsOpen());
    EXPECT_TRUE(sound.loud);
}

// With seed 7 over 200 frames, each channel's velocity must reach both -2 and 2.
TEST_F(SoundFrameTest, DemoSignalMovesSmoothlyAndBouncesWithinTheByteRange) {
    seedRnd(7);
    bool reachedBothLimits[2][2] = {{false, false}, {false, false}};
    for (int frame = 0; frame < 200; ++frame) {
        writeDemoSignal();
        for (int i = 1; i < kSoundFrameBytes / 2; ++i) {
            for (int c = 0; c < 2; ++c) {
                // The clamped velocity moves a sample by at most 2 (a bounce lands on 0 or 255).
                ASSERT_LE(std::abs(sound.frame[2 * i + c] - sound.frame[2 * i - 2 + c]), 2)
                    << "frame " << frame << " pair " << i;
            }
        }
        for (int c = 0; c < 2; ++c) {
            const float v = demoVelocity(c);
            ASSERT_GE(v, -2.0f);
            ASSERT_LE(v, 2.0f);
            ASSERT_EQ(v * 2, std::floor(v * 2)) << "velocities move in halves";
            if (v == -2.0f) reachedBothLimits[c][0] = true;
            if (v == 2.0f) reachedBothLimits[c][1] = true;
        }
    }
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(reachedBothLimits[c][0] && reachedBothLimits[c][1]) << "channel " << c;
    }
}

// Per pair the draws are: left test, left step, right test, right step. The sign is up when the
// test exceeds the channel's start (144 or 112), and the size is rnd % 4 / 2. For example, a test
// of 200 with a step of 3 gives +1.5 and a left of 145. Pair 0 takes no draws, so a frame uses 4 *
// 1023.
TEST_F(SoundFrameTest, DemoSignalPairOneByHandAndFourDrawsPerPair) {
    bool sawHalfStepUp = false;
    bool sawHalfStepDown = false;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Pair 1 from the draws in their order: left test and step, right test and step.
        seedRnd(seed);
        const int leftTest = rnd() % 256;
        const int leftStep = rnd() % 4;
        const int rightTest = rnd() % 256;
        const int rightStep = rnd() % 4;
        for (int i = 4; i < 4 * 1023; ++i) rnd();
        const uint32_t stateAfterOneFrame = rndState();

        const float left = (leftTest > 144 ? 1.0f : -1.0f) * static_cast<float>(leftStep) / 2;
        const float right = (rightTest > 112 ? 1.0f : -1.0f) * static_cast<float>(rightStep) / 2;
        // Truncation toward zero: 144.5 gives 144 and 143.5 gives 143.
        const int expectedLeft = static_cast<int>(144.0f + left);
        sawHalfStepUp |= left == 0.5f || left == 1.5f;
        sawHalfStepDown |= left == -0.5f || left == -1.5f;

        // Resetting before reseeding makes the signal start from the same state as the hand-worked
        // pair.
        resetSoundState();
        seedRnd(seed);
        writeDemoSignal();
        EXPECT_EQ(sound.frame[2], expectedLeft) << "seed " << seed;
        EXPECT_EQ(sound.frame[3], static_cast<int>(112.0f + right)) << "seed " << seed;
        EXPECT_EQ(rndState(), stateAfterOneFrame) << "seed " << seed;
    }
    EXPECT_TRUE(sawHalfStepUp && sawHalfStepDown) << "the seeds cover fractional steps both ways";
}

// A block completed during demo mode is dropped. Turning demo off returns Sound with the last demo
// frame still in place, and only the next completed block replaces it, copying its first
// kSoundFrameBytes.
TEST_F(SoundFrameTest, LeavingDemoModeKeepsTheDemoSignalUntilABlockCompletes) {
    openAndFeed(50, 50);
    EXPECT_EQ(updateSoundFrame(), kSound);
    settings.demoMode = true;
    updateSoundFrame();
    const std::vector<uint8_t> demo(sound.frame, sound.frame + kSoundFrameBytes);
    // A block completes while the demo signal is shown; it never reaches the sound frame.
    const std::vector<uint8_t> old = blockWithRanges(10, 10);
    ASSERT_TRUE(captureRing().completeBlock(old.data(), kCaptureBlockBytes));
    updateSoundFrame();
    const std::vector<uint8_t> lastDemo(sound.frame, sound.frame + kSoundFrameBytes);
    EXPECT_NE(lastDemo, demo);

    settings.demoMode = false;
    EXPECT_EQ(updateSoundFrame(), kSound);
    EXPECT_EQ(std::vector<uint8_t>(sound.frame, sound.frame + kSoundFrameBytes), lastDemo);
    const std::vector<uint8_t> fresh = blockWithRanges(3, 3);
    ASSERT_TRUE(captureRing().completeBlock(fresh.data(), kCaptureBlockBytes));
    EXPECT_EQ(updateSoundFrame(), kQuiet);
    EXPECT_EQ(std::vector<uint8_t>(sound.frame, sound.frame + kSoundFrameBytes),
              std::vector<uint8_t>(fresh.begin(), fresh.begin() + kSoundFrameBytes));
}

}  // namespace
}  // namespace lv::test
