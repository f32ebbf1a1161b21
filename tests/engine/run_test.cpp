/*
 * Exercises the run loop on the headless fixture. runFrameBurst draws a random number of frames,
 * and a new key command or a stop cuts it short. runKeyLoopTurn runs a burst or a pending change
 * of everything, then applies the command. runVisualizer drives whole runs until Escape,
 * deactivation, a quit message or the frame limit. The tests steer these through the scripted
 * message queue, the shared engineInternals flags and the seed of rnd. They count frames through
 * presentedFrameCount and the fake display.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "engine/engine_internals.h"
#include "engine/keys.h"
#include "engine/run.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

// Gives the number of frames one burst presented, as the difference of the running count taken
// around the call.
class RunTest : public EngineRunTest {
protected:
    int64_t framesOfOneBurst() {
        int64_t before = presentedFrameCount();
        runFrameBurst();
        return presentedFrameCount() - before;
    }
};

// The state is saved and restored around one rnd draw, so the test computes the same draw the
// burst then makes. The budget is rnd() % 750 + 200; a draw of 1000, for example, gives 1000 % 750
// + 200 = 450 frames, and every draw lands in 200..949.
TEST_F(RunTest, BurstRunsItsBudgetOf200To949Frames) {
    start();
    for (int i = 0; i < 5; ++i) {
        uint32_t state = rndState();
        seedRnd(state);
        int32_t expected = rnd() % 750 + 200;
        seedRnd(state);
        int64_t frames = framesOfOneBurst();
        EXPECT_EQ(frames, expected);
        EXPECT_GE(frames, 200);
        EXPECT_LE(frames, 949);
    }
}

TEST_F(RunTest, BurstEndsOnANewKeyAndOnStop) {
    start();
    // W goes down on the tenth poll from now. The burst polls before each frame, so nine frames
    // are drawn and the tenth poll ends the burst with NextWave recorded.
    messages.scriptKey(messages.pollCount() + 10, Key::W, true);
    EXPECT_EQ(framesOfOneBurst(), 9);
    EXPECT_EQ(lastPolledCommand(), Command::NextWave);

    // Deactivation on the fifth poll sets stop and ends the burst after four frames.
    messages.scriptMessage(messages.pollCount() + 5, {MessageKind::Deactivate, 0});
    EXPECT_EQ(framesOfOneBurst(), 4);
    EXPECT_TRUE(engineInternals.stop);
    EXPECT_EQ(framesOfOneBurst(), 0) << "a stopped engine runs no frames";
}

TEST_F(RunTest, BurstClearsTheBottomFourRowsOfTheWorkArea) {
    start();
    messages.setKey(Key::T, true);  // ends the burst before its first frame
    const size_t size = static_cast<size_t>(geometry.workWidth) * geometry.workHeight;
    for (size_t i = 0; i < size; ++i) engine.workBuffer[i] = 9;
    runFrameBurst();
    // The cleared rows begin at (workHeight - 4) * workWidth; at 320x200 that is 196 * 320 =
    // 62720. The pixel just before that index keeps its 9.
    const int32_t firstCleared = (geometry.workHeight - 4) * geometry.workWidth;
    EXPECT_EQ(engine.workBuffer[firstCleared - 1], 9);
    for (size_t i = static_cast<size_t>(firstCleared); i < size; ++i) ASSERT_EQ(engine.workBuffer[i], 0) << i;
}

// F held from poll 30 gives no quit. Escape from poll 50 outranks it, so the run ends before 50
// frames. Ending the run shows the pointer again and frees the buffers.
TEST_F(RunTest, RunEndsOnEscapeEvenWhileAnotherKeyIsHeld) {
    messages.scriptKey(30, Key::F, true);
    messages.scriptKey(50, Key::Escape, true);
    runVisualizer();
    EXPECT_GT(presentedFrameCount(), 0);
    EXPECT_LT(presentedFrameCount(), 50);
    EXPECT_TRUE(display.pointerVisible());
    EXPECT_EQ(engine.workBuffer, nullptr) << "buffers are freed at engine stop";
}

// The run stops on the poll that reads the deactivation. Exactly 40 polls happen, with at most 39
// frames before it, and every counted frame was presented.
TEST_F(RunTest, RunEndsWithinOneFrameOfDeactivation) {
    messages.scriptMessage(40, {MessageKind::Deactivate, 0});
    runVisualizer();
    EXPECT_EQ(display.presentedFrames(), presentedFrameCount());
    int64_t framesBeforeStop = presentedFrameCount();
    EXPECT_EQ(messages.pollCount(), 40);
    EXPECT_LE(framesBeforeStop, 39);
}

// The window behind a run hears its messages while the run pumps them, a quit request among
// them ends the run, and the run forgets the window when it ends.
TEST_F(RunTest, RunHandsItsWindowTheMessagesUntilItEnds) {
    struct Window : RunEventHandler {
        std::vector<MessageKind> seen;
        void onRunMessage(const WindowMessage& message) override { seen.push_back(message.kind); }
    } window;
    // The T tap is a key press, so the window never sees it. The quit message on poll 20 ends the
    // run on that poll.
    messages.scriptMessage(10, {MessageKind::MediaNotify, 1});
    messages.scriptTap(12, Key::T);
    messages.scriptMessage(20, {MessageKind::Quit, 0});
    runVisualizer(&window);
    EXPECT_EQ(window.seen, (std::vector<MessageKind>{MessageKind::MediaNotify, MessageKind::Quit}));
    EXPECT_EQ(messages.pollCount(), 20);
    // The handler pointer is cleared when the run ends, so a later pump reaches no stale window.
    EXPECT_EQ(engineInternals.runEvents, nullptr);

    messages.post({MessageKind::Moved, 0});
    pumpMessages();
    EXPECT_EQ(window.seen.size(), 2u) << "a message after the run is not the window's";
}

// With noVideo the run still polls and counts frames but presents none. It lasts until Escape on
// poll 25.
TEST_F(RunTest, NoVideoRunGoesOnInvisiblyAndEscapeEndsIt) {
    settings.noVideo = true;
    messages.scriptKey(25, Key::Escape, true);
    runVisualizer();
    EXPECT_EQ(display.presentedFrames(), 0);
    EXPECT_EQ(messages.pollCount(), 25);
}

// The frame limit stops the run after exactly 77 counted frames, and all of them are presented.
TEST_F(RunTest, FrameLimitEndsTheRunAsEscapeWould) {
    setFrameLimit(77);
    runVisualizer();
    EXPECT_EQ(presentedFrameCount(), 77);
    EXPECT_EQ(display.presentedFrames(), 77);
}

// The return value is false while the run goes on. Space on the third poll ends the burst after
// two frames and only sets changePending; the change itself runs on the next turn.
TEST_F(RunTest, SpaceMakesTheNextTurnChangeEverythingWithoutFrames) {
    start();
    messages.scriptKey(messages.pollCount() + 3, Key::Space, true);
    EXPECT_FALSE(runKeyLoopTurn());
    EXPECT_TRUE(engineInternals.changePending);

    // The turn that performs the change of everything draws no frames, so the count stays put.
    messages.setKey(Key::Space, false);
    int64_t frames = presentedFrameCount();
    EXPECT_FALSE(runKeyLoopTurn());
    EXPECT_EQ(presentedFrameCount(), frames) << "the change of everything runs no frames";

    // T on the fifth poll of this turn gives four frames, showing the turn after the change draws
    // again.
    messages.scriptKey(messages.pollCount() + 5, Key::T, true);
    EXPECT_FALSE(runKeyLoopTurn());
    EXPECT_EQ(presentedFrameCount(), frames + 4) << "the turn after it runs frames again";
}

TEST_F(RunTest, KeyStillHeldWhenABurstEndsByItselfActsAgain) {
    start();
    // With the lock on, nothing else sets changePending, so each change below comes from Space
    // alone.
    engineInternals.lock = true;  // no automatic change in between
    messages.scriptKey(messages.pollCount() + 2, Key::Space, true);
    EXPECT_FALSE(runKeyLoopTurn());  // burst ends on Space
    EXPECT_TRUE(engineInternals.changePending);
    EXPECT_FALSE(runKeyLoopTurn());  // change of everything; Space still held reports nothing new
    EXPECT_FALSE(engineInternals.changePending);
    // No new command is reported during this burst, but it ends by itself with Space still held.
    // The turn then takes ChangeEverything from lastPolledCommand and sets changePending again.
    EXPECT_FALSE(runKeyLoopTurn());  // a whole burst with Space held, ending by itself
    EXPECT_TRUE(engineInternals.changePending) << "the held key's command is taken from the last poll";
}

TEST_F(RunTest, EscapeDuringAChangeOfEverythingIsSeenByThatTurnsPoll) {
    start();
    engineInternals.changePending = true;
    messages.setKey(Key::Escape, true);
    // A true return ends the run: the turn that performs the pending change still polls, and
    // Escape is seen there.
    EXPECT_TRUE(runKeyLoopTurn());
}

TEST_F(RunTest, StartSeedsFromTheFixedSeedAndKeepsThePaletteIndexInRange) {
    // Out-of-range starting values show that start brings paletteIndex into 0..255, resets
    // translationIndex to 0 and leaves imageCountdown in 0..4.
    engineInternals.paletteIndex = 1000;
    engine.translationIndex = 50;
    start();
    EXPECT_GE(engineInternals.paletteIndex, 0);
    EXPECT_LT(engineInternals.paletteIndex, 256);
    EXPECT_EQ(engine.translationIndex, 0);
    EXPECT_GE(engineInternals.imageCountdown, 0);
    EXPECT_LT(engineInternals.imageCountdown, 5);
    // Stopping and starting again yields the same rnd state, because each start seeds from the
    // same fixed value.
    uint32_t afterFirstStart = rndState();
    stopEngine();
    start();
    EXPECT_EQ(rndState(), afterFirstStart) << "every start reseeds";
}

}  // namespace
}  // namespace lv::test
