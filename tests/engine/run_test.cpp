#include <gtest/gtest.h>

#include "core/random.h"
#include "engine/keys.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

class RunTest : public EngineRunTest {
protected:
    int64_t framesOfOneBurst() {
        int64_t before = presentedFrameCount();
        runFrameBurst();
        return presentedFrameCount() - before;
    }
};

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
    messages.scriptKey(messages.pollCount() + 10, kKeyW, true);
    EXPECT_EQ(framesOfOneBurst(), 9);
    EXPECT_EQ(pollKeys(false), Command::NextWave);

    messages.scriptMessage(messages.pollCount() + 5, {MessageKind::Deactivate, 0});
    EXPECT_EQ(framesOfOneBurst(), 4);
    EXPECT_EQ(engine.stop, 1);
    EXPECT_EQ(framesOfOneBurst(), 0) << "a stopped engine runs no frames";
}

TEST_F(RunTest, BurstClearsTheBottomFourRowsOfTheWorkArea) {
    start();
    messages.setKey(kKeyT, true);  // ends the burst before its first frame
    const size_t size = static_cast<size_t>(geometry.workWidth) * geometry.workHeight;
    for (size_t i = 0; i < size; ++i) engine.workBuffer[i] = 9;
    runFrameBurst();
    const int32_t firstCleared = (geometry.workHeight - 4) * geometry.workWidth;
    EXPECT_EQ(engine.workBuffer[firstCleared - 1], 9);
    for (size_t i = static_cast<size_t>(firstCleared); i < size; ++i) ASSERT_EQ(engine.workBuffer[i], 0) << i;
}

TEST_F(RunTest, RunEndsOnEscapeEvenWhileAnotherKeyIsHeld) {
    messages.scriptKey(30, kKeyF, true);
    messages.scriptKey(50, kKeyEscape, true);
    runVisualizer();
    EXPECT_GT(presentedFrameCount(), 0);
    EXPECT_LT(presentedFrameCount(), 50);
    EXPECT_TRUE(display.pointerVisible());
    EXPECT_EQ(engine.workBuffer, nullptr) << "buffers are freed at engine stop";
}

TEST_F(RunTest, RunEndsWithinOneFrameOfDeactivation) {
    messages.scriptMessage(40, {MessageKind::Deactivate, 0});
    runVisualizer();
    EXPECT_EQ(display.presentedFrames(), presentedFrameCount());
    int64_t framesBeforeStop = presentedFrameCount();
    EXPECT_EQ(messages.pollCount(), 40);
    EXPECT_LE(framesBeforeStop, 39);
}

TEST_F(RunTest, NoVideoRunGoesOnInvisiblyAndEscapeEndsIt) {
    settings.noVideo = 1;
    messages.scriptKey(25, kKeyEscape, true);
    runVisualizer();
    EXPECT_EQ(display.presentedFrames(), 0);
    EXPECT_EQ(messages.pollCount(), 25);
}

TEST_F(RunTest, FrameLimitEndsTheRunAsEscapeWould) {
    setFrameLimit(77);
    runVisualizer();
    EXPECT_EQ(presentedFrameCount(), 77);
    EXPECT_EQ(display.presentedFrames(), 77);
}

TEST_F(RunTest, SpaceMakesTheNextTurnChangeEverythingWithoutFrames) {
    start();
    messages.scriptKey(messages.pollCount() + 3, kKeySpace, true);
    EXPECT_FALSE(runKeyLoopTurn());
    EXPECT_EQ(engine.changePending, 1);

    messages.setKey(kKeySpace, false);
    int64_t frames = presentedFrameCount();
    EXPECT_FALSE(runKeyLoopTurn());
    EXPECT_EQ(presentedFrameCount(), frames) << "the change of everything runs no frames";

    messages.scriptKey(messages.pollCount() + 5, kKeyT, true);
    EXPECT_FALSE(runKeyLoopTurn());
    EXPECT_EQ(presentedFrameCount(), frames + 4) << "the turn after it runs frames again";
}

TEST_F(RunTest, KeyStillHeldWhenABurstEndsByItselfActsAgain) {
    start();
    engine.lock = 1;  // no automatic change in between
    messages.scriptKey(messages.pollCount() + 2, kKeySpace, true);
    EXPECT_FALSE(runKeyLoopTurn());  // burst ends on Space
    EXPECT_EQ(engine.changePending, 1);
    EXPECT_FALSE(runKeyLoopTurn());  // change of everything; Space still held reports nothing new
    EXPECT_EQ(engine.changePending, 0);
    EXPECT_FALSE(runKeyLoopTurn());  // a whole burst with Space held, ending by itself
    EXPECT_EQ(engine.changePending, 1) << "the held key's command is taken from the last poll";
}

TEST_F(RunTest, EscapeDuringAChangeOfEverythingIsSeenByThatTurnsPoll) {
    start();
    engine.changePending = 1;
    messages.setKey(kKeyEscape, true);
    EXPECT_TRUE(runKeyLoopTurn());
}

TEST_F(RunTest, StartSeedsFromTheFixedSeedAndKeepsThePaletteIndexInRange) {
    engine.paletteIndex = 1000;
    engine.translationIndex = 50;
    start();
    EXPECT_GE(engine.paletteIndex, 0);
    EXPECT_LT(engine.paletteIndex, 256);
    EXPECT_EQ(engine.translationIndex, 0);
    EXPECT_GE(engine.imageCountdown, 0);
    EXPECT_LT(engine.imageCountdown, 5);
    uint32_t afterFirstStart = rndState();
    stopEngine();
    start();
    EXPECT_EQ(rndState(), afterFirstStart) << "every start reseeds";
}

}  // namespace
}  // namespace lv::test
