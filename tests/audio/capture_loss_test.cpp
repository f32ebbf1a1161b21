// A capture device that goes away during a run and comes back: the run goes on hearing
// silence, shows its silence messages, and hears sound again soon after the device is back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "audio_files.h"
#include "core/engine_state.h"
#include "engine/engine_internals.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// One run's schedule, counted in presented frames from 1: the frame whose observer call drops the
// device, and the frame whose call brings it back.
struct LossCase {
    const char* name;
    int64_t loseAtFrame;     // while recording
    int64_t restoreAtFrame;  // -1: never comes back
};

class CaptureLossTest : public HeadlessTest, public ::testing::WithParamInterface<LossCase> {};

// Reads the left and right ranges of the engine's current sound frame and calls it sound when
// either is above engineConstants.quietLevel; a range exactly at the quiet level counts as
// silence.
bool frameHoldsSound() {
    int32_t left = 0, right = 0;
    soundFrameRanges(sound.frame, left, right);
    return left > engineConstants.quietLevel || right > engineConstants.quietLevel;
}

TEST_P(CaptureLossTest, RunGoesOnThroughTheLossAndHearsTheDeviceAgainWithinFiveSeconds) {
    const LossCase c = GetParam();
    ScopedTempDir dir;
    // 40 seconds of 8-bit stereo tone swinging from 28 to 228 around the 128 centre; the right
    // channel runs at 0.07 per frame against the left's 0.05, so the two channels differ.
    ASSERT_TRUE(writeU8Wav("tone.wav", 40 * 44100, [](int f, int ch) {
        return static_cast<uint8_t>(128 + 100 * std::sin(f * (0.05 + 0.02 * ch)));
    }));
    std::string error;
    ASSERT_TRUE(soundSource.useFile("tone.wav", error)) << error;
    settings.videoMode = 320;
    settings.frameRateLimit = 16;  // paced on the virtual clock, so the file plays in step

    int64_t frame = 0;
    int64_t soundBeforeLoss = 0, soundWhileLost = 0, quietAfterSilenceMessage = 0;
    uint32_t restoredAt = 0, heardAgainAt = 0;
    // The observer runs once per presented frame, so frame is 1 on the first call and 1100 on the
    // last.
    display.setFrameObserver({[&](const PresentedFrame&) {
        ++frame;
        const bool heard = frameHoldsSound();
        if (frame < c.loseAtFrame) soundBeforeLoss += heard;
        // The loss happens inside the call for loseAtFrame, after that frame's sound was judged,
        // so that frame counts in neither tally and lost frames begin with the next one.
        if (frame == c.loseAtFrame) soundSource.loseDevice();
        // With restoreAtFrame at -1, every frame from loseAtFrame + 1 to the end of the run counts
        // as lost.
        const bool lost =
            frame > c.loseAtFrame && (c.restoreAtFrame < 0 || frame <= c.restoreAtFrame);
        if (lost) {
            soundWhileLost += heard;
            // Counts lost frames on which the engine's silence counter has passed
            // kSilenceShowAfter, so at least one lost frame must go on long enough for the message
            // to appear.
            if (engineInternals.silenceCounter > kSilenceShowAfter) ++quietAfterSilenceMessage;
        }
        // -1 never equals a frame number, so the never_back case never restores.
        if (frame == c.restoreAtFrame) {
            soundSource.restoreDevice();
            restoredAt = clock.nowMs();
        }
        // The heardAgainAt == 0 check keeps only the first sounding frame after the restore; both
        // times come from the same virtual clock.
        if (c.restoreAtFrame > 0 && frame > c.restoreAtFrame && heard && heardAgainAt == 0)
            heardAgainAt = clock.nowMs();
    }, {}});
    // 1100 frames leave 620 frames after the restore at 480 for the sound to return.
    setFrameLimit(1100);
    runVisualizer();

    EXPECT_EQ(presentedFrameCount(), 1100) << "the run went on to its end";
    // With the loss at frame 100, 99 frames precede it and more than 49 of them must hold sound.
    EXPECT_GT(soundBeforeLoss, c.loseAtFrame / 2);
    EXPECT_LE(soundWhileLost, 1) << "a lost device is heard as silence";
    EXPECT_GT(quietAfterSilenceMessage, 0)
        << "the silence message showed while the device was away";
    if (c.restoreAtFrame > 0) {
        ASSERT_NE(heardAgainAt, 0u) << "sound came back";
        EXPECT_LE(heardAgainAt - restoredAt, 5000u);
    }
}

// Each case is named after LossCase::name, so the runs appear as back_after_six_seconds and
// never_back.
INSTANTIATE_TEST_SUITE_P(Losses, CaptureLossTest,
                         ::testing::Values(LossCase{"back_after_six_seconds", 100, 480},
                                           LossCase{"never_back", 100, -1}),
                         [](const ::testing::TestParamInfo<LossCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace lv::test
