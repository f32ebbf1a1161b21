#include "engine/engine_internals.h"
#include "engine/interlude.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/particle_pool.h"
#include "core/random.h"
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
        engineConstants.minFramesPerBurst = 3;
        engineConstants.extraFramesPerBurst = 1;
    }
    // A seed whose interlude deals the swarm, so that the number asked for is kept.
    void seedForSwarm() {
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

TEST_F(InterludeTest, AKeyEndsItAsItEndsABurst) {
    engineConstants.minFramesPerBurst = 500;
    messages.scriptKey(messages.pollCount() + 4, Key::F, true);
    const int64_t before = presentedFrameCount();
    runInterlude(1);
    EXPECT_EQ(presentedFrameCount() - before, 3);
}

}  // namespace
}  // namespace lv::test
