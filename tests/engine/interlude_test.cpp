/*
 * Tests `runInterlude` on a demo-mode engine whose bursts are cut to three frames. They check how
 * interludes 0, 1 and 2 treat the picture already on screen, that the palette changes only on
 * every 400th frame, and that a key press ends an interlude as it ends a burst. `seedForSwarm`
 * finds a seed whose interlude chooses the swarm particle engine, so that the particle counts in
 * the bounds apply.
 */
#include "engine/engine_internals.h"
#include "engine/interlude.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/particle_pool.h"
#include "core/random.h"
#include "engine/engine_internals.h"
#include "resources/resource_state.h"
#include "particles3d/particles.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

// A 320x200 run whose interludes last three frames, over a picture filled with a marker.
class InterludeTest : public EngineRunTest {
protected:
    void SetUp() override {
        EngineRunTest::SetUp();
        settings.demoMode = true;
        start();
        // Set after `start()`, so these burst lengths apply to the interludes the tests run.
        engineConstants.minFramesPerBurst = 3;
        engineConstants.extraFramesPerBurst = 1;
    }
    // A seed whose interlude deals the swarm, so that the number asked for is kept.
    void seedForSwarm() {
        // Mimics the interlude's first two draws, the frame budget and then an even draw choosing
        // the swarm, and reseeds so that the interlude replays the same draws.
        for (uint32_t seed = 1;; ++seed) {
            seedRnd(seed);
            rnd();  // the frame budget
            if (rnd() % 2 == 0) {
                seedRnd(seed);
                return;
            }
        }
    }
    int64_t pixelsHolding(uint8_t value) const {
        int64_t count = 0;
        const size_t area = static_cast<size_t>(geometry.workWidth) * geometry.workHeight;
        for (size_t i = 0; i < area; ++i) count += engine.workBuffer[i] == value ? 1 : 0;
        return count;
    }
};

TEST_F(InterludeTest, NumberZeroClearsThePictureOneKeepsTrailsTwoLetsThemFade) {
    const struct {
        int32_t number;
        uint8_t survivor;  // what the marker pixels hold afterwards
        bool mostSurvive;
    } cases[] = {{0, 77, false}, {1, 77, true}, {2, 74, true}};
    for (const auto& c : cases) {
        engine.translationIndex = 0;
        engineInternals.flameHold = 0;
        // Fills the whole buffer, since the interlude widens the work area to the buffer.
        std::memset(engine.workBuffer, 77, static_cast<size_t>(geometry.bufferWidth) * geometry.bufferHeight);
        seedForSwarm();
        const int64_t before = presentedFrameCount();
        runInterlude(c.number);
        EXPECT_EQ(particles.engine, ParticleEngine::Swarm);
        EXPECT_EQ(presentedFrameCount() - before, 3) << c.number;
        EXPECT_EQ(geometry.workWidth, geometry.bufferWidth) << "the interlude draws on the whole buffer";
        const int64_t area = static_cast<int64_t>(geometry.workWidth) * geometry.workHeight;
        if (c.mostSurvive) {
            EXPECT_GT(pixelsHolding(c.survivor), area - 3 * kParticleCount) << c.number;
        } else {
            EXPECT_LE(pixelsHolding(c.survivor), kParticleCount) << "only particles are left";
        }
        EXPECT_TRUE(particlePool.created);
    }
}

// Every 400th frame of an interlude draws a palette at random, and no other frame changes it.
TEST_F(InterludeTest, EveryFourHundredthFrameDrawsAPalette) {
    // A 1000-frame interlude, long enough to cross frames 400 and 800.
    engineConstants.minFramesPerBurst = 1000;
    engineConstants.extraFramesPerBurst = 1;
    ASSERT_GT(resources.paletteCount, 2);
    std::vector<int32_t> shown;  // the palette of each frame shown
    // Records the palette index as each frame is presented.
    display.setFrameObserver(
        {[&shown](const PresentedFrame&) { shown.push_back(engineInternals.paletteIndex); }, {}});
    int32_t changedAt400 = 0;
    int32_t changedAt800 = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        shown.clear();
        seedRnd(seed);
        const int32_t before = engineInternals.paletteIndex;
        runInterlude(1);
        ASSERT_EQ(shown.size(), 1000u) << "seed " << seed;
        EXPECT_EQ(shown[0], before) << "seed " << seed;
        for (size_t i = 1; i < shown.size(); ++i) {
            // Frames are counted from 1, so shown[399] is frame 400.
            const size_t frame = i + 1;
            if (frame % 400 != 0) {
                ASSERT_EQ(shown[i], shown[i - 1]) << "frame " << frame;
            }
        }
        changedAt400 += shown[399] != shown[398] ? 1 : 0;
        changedAt800 += shown[799] != shown[798] ? 1 : 0;
    }
    // A random draw may pick the same palette again, so only some of the six seeds must show a
    // change at each point.
    EXPECT_GT(changedAt400, 0);
    EXPECT_GT(changedAt800, 0);
    // Removes the observer, because it captures the local vector `shown`.
    display.setFrameObserver({});
}

TEST_F(InterludeTest, AKeyEndsItAsItEndsABurst) {
    engineConstants.minFramesPerBurst = 500;
    // The F pressed at the 4th poll ends the 500-frame interlude after three frames, as it would a
    // burst.
    messages.scriptKey(messages.pollCount() + 4, Key::F, true);
    const int64_t before = presentedFrameCount();
    runInterlude(1);
    EXPECT_EQ(presentedFrameCount() - before, 3);
}

}  // namespace
}  // namespace lv::test
