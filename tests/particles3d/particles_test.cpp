#include "particles3d/particles.h"
#include "dealt_particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "app/program_reset.h"
#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "effects/effects_state.h"

namespace lv::test {
namespace {

constexpr int32_t kW = 320;
constexpr int32_t kH = 200;
constexpr int32_t kGuard = 4096;
constexpr uint8_t kGuardByte = 0xA5;

class ParticlesTest : public ::testing::Test {
public:
    void SetUp() override {
        resetProgramState();
        buildSineTable();
        block_.assign(kGuard * 2 + kW * kH, kGuardByte);
        engine.workBuffer = block_.data() + kGuard;
        std::memset(engine.workBuffer, 0, kW * kH);
        geometry.bufferWidth = geometry.workWidth = kW;
        geometry.bufferHeight = geometry.workHeight = kH;
        setSound(128, 128);
    }
    void TearDown() override {
        engine.workBuffer = nullptr;
        resetProgramState();
    }

    void deal(ParticleEngine kind, bool variant = false, bool bounce = false) {
        dealParticles(kind, kW, kH, variant, bounce);
    }
    // Every particle at (x, y), still, with this life; the pool counts as created.
    static void placeAll(float x, float y, uint8_t life) {
        for (Particle& p : particlePool.particles) p = Particle{x, y, 10, 0, 0, 0, life};
        particlePool.created = true;
    }
    static void setSound(uint8_t left, uint8_t right) {
        for (int32_t i = 0; i < 1024; ++i) {
            sound.frame[2 * i] = left;
            sound.frame[2 * i + 1] = right;
        }
    }
    // Loud noise: every sample random, so both channels' activity is high.
    static void setNoise(std::mt19937& random) {
        for (uint8_t& b : sound.frame) b = static_cast<uint8_t>(random());
    }
    bool guardIntact() const {
        for (int32_t i = 0; i < kGuard; ++i) {
            if (block_[i] != kGuardByte || block_[kGuard + kW * kH + i] != kGuardByte) return false;
        }
        return true;
    }
    // A particle that the respawn counter does not pick in the coming step.
    static int32_t ordinaryParticle() { return particles.respawnCounter % (kParticleCount - 1) + 2; }

    std::vector<uint8_t> block_;
};

TEST_F(ParticlesTest, SilenceAgesEveryParticleByTwoAndPushesAllButTheLeaderByAHalf) {
    deal(ParticleEngine::Swarm);
    placeAll(100, 100, 100);
    const int32_t k = ordinaryParticle();
    stepSwarm();
    EXPECT_FLOAT_EQ(channelActivity(0), 0.0f);
    const Particle& p = particlePool.particles[k];
    EXPECT_EQ(p.life, 98);
    EXPECT_FLOAT_EQ(p.vx, 0.5f / 100) << "a = (128 - 127) / 2";
    EXPECT_FLOAT_EQ(p.vy, 0.5f / 100);
    const Particle& leader = particlePool.particles[0];
    EXPECT_EQ(leader.life, 98);
    EXPECT_FLOAT_EQ(leader.vx, (0.5f + (kW / 2 - 100.0f) / 256) / 50) << "the leader is pulled to the centre";
    EXPECT_FLOAT_EQ(leader.vy, (0.5f + (kH / 2 - 100.0f) / 256) / 50);
}

TEST_F(ParticlesTest, WithoutRepellersParticlesMoveBySamplesDampingAndGravityAlone) {
    const struct {
        float damping;
        float gravity;
        bool variant;
    } cases[] = {{1.0f, 0.0f, false}, {0.96f, 0.0f, true}, {1.01f, 0.5f, false}, {0.98f, 0.5f, true}};
    for (const auto& c : cases) {
        deal(ParticleEngine::Swarm, c.variant);
        particles.damping = c.damping;
        particles.gravity = c.gravity;
        placeAll(50, 60, 200);
        for (Particle& p : particlePool.particles) p.vx = 3, p.vy = -2;
        setSound(200, 100);  // flat channels: no activity, a = 36.5, b = -13.5
        const int32_t k = ordinaryParticle();
        stepSwarm();
        const Particle& p = particlePool.particles[k];
        const float divisor = c.variant ? 33.0f : 100.0f;
        EXPECT_FLOAT_EQ(p.x, 53);
        EXPECT_FLOAT_EQ(p.y, 58);
        EXPECT_FLOAT_EQ(p.vx, 3 * c.damping + 36.5f / divisor) << c.damping;
        EXPECT_FLOAT_EQ(p.vy, -2 * c.damping + c.gravity - 13.5f / divisor) << c.damping;
    }
}

TEST_F(ParticlesTest, ARepellerOnAParticlePushesItNotAtAllAndOneNearbyPushesItAway) {
    const struct {
        float offset;  // the repeller's place relative to the particle, after it moved
        bool pushes;
    } cases[] = {{0.0f, false}, {10.0f, true}, {-10.0f, true}, {150.0f, false}};
    for (const auto& c : cases) {
        deal(ParticleEngine::Swarm);
        placeAll(100, 100, 200);
        particles.repellerCount = 1;
        // Drifting repellers move half a pixel right and down before they push.
        particles.repellers[0] = Repeller{100 + c.offset - 0.5f, 100 + c.offset - 0.5f, 200, 0, true, true, false};
        setSound(128, 128);
        sound.frame[1] = 0;  // some right-channel activity, so the repeller has strength
        const int32_t k = ordinaryParticle();
        stepSwarm();
        const float strength = particles.repellers[0].strength;
        ASSERT_GT(strength, 0.0f);
        const Particle& p = particlePool.particles[k];
        const float ownPush = 0.5f / 100;
        if (!c.pushes) {
            EXPECT_FLOAT_EQ(p.vx, ownPush) << c.offset;
        } else {
            const float m = strength / std::sqrt(2 * c.offset * c.offset);
            EXPECT_FLOAT_EQ(p.vx, ownPush + (c.offset > 0 ? -m : m) / 100) << c.offset;
            EXPECT_FLOAT_EQ(p.vy, ownPush + (c.offset > 0 ? -m : m) / 100) << c.offset;
        }
    }
}

TEST_F(ParticlesTest, FountainWithVariantZeroKicksTheFirstHalfByTheLeftAndTheRestByTheRight) {
    deal(ParticleEngine::Fountain, false);
    placeAll(0, kH - 1, 200);
    for (int32_t k = 0; k < kParticleCount; ++k) particlePool.particles[k].z = 0;
    setSound(255, 127);  // left loud, right at rest
    stepFountain();
    const float leftKick = particles.kick[128];
    ASSERT_GT(leftKick, 0.0f);
    for (int32_t k = 0; k < kParticleCount; ++k) {
        if (k == particles.respawnCounter) continue;
        const Particle& p = particlePool.particles[k];
        const float expected = k < kParticleCount / 2 ? -leftKick + 0.5f : 0.5f;
        ASSERT_FLOAT_EQ(p.vy, expected) << "particle " << k;
    }
}

TEST_F(ParticlesTest, TheRespawnCounterSkipsTheLeaderWhichRespawnsOnlyWhenItsLifeRunsOut) {
    deal(ParticleEngine::Swarm);
    placeAll(100, 100, 50);
    std::mt19937 random(3);
    std::vector<bool> seen(kParticleCount, false);
    for (int32_t step = 0; step < kParticleCount + 10; ++step) {
        setNoise(random);  // loud: life is kept
        stepSwarm();
        ASSERT_GE(particles.respawnCounter, 1);
        ASSERT_LE(particles.respawnCounter, kParticleCount - 1);
        seen[particles.respawnCounter] = true;
        ASSERT_EQ(particlePool.particles[0].life, 50) << "the leader keeps its life at step " << step;
    }
    EXPECT_FALSE(seen[0]);
    for (int32_t k = 1; k < kParticleCount; ++k) ASSERT_TRUE(seen[k]) << k;

    setSound(128, 128);  // quiet: two life a step, so 25 steps bring the leader to 0
    for (int32_t step = 0; step < 24; ++step) stepSwarm();
    EXPECT_EQ(particlePool.particles[0].life, 2);
    stepSwarm();
    EXPECT_GE(particlePool.particles[0].life, 200) << "respawned with new life";
    EXPECT_FLOAT_EQ(particlePool.particles[0].z, 0);
}

TEST_F(ParticlesTest, WrapsAreBoundedForAnyValue) {
    const struct {
        float value;
        float range;
        float expected;
    } cases[] = {{-1, 320, 319},  {320, 320, 0},     {639.5f, 320, 319.5f}, {-1e-8f, 320, 0},
                 {5e9f, 256, std::fmod(5e9f, 256)}, {-3e38f, 200, std::fmod(-3e38f, 200) + 200},
                 {INFINITY, 320, 0}, {NAN, 320, 0}};
    for (const auto& c : cases) {
        const float got = wrapInto(c.value, c.range);
        EXPECT_GE(got, 0) << c.value;
        EXPECT_LT(got, c.range) << c.value;
        EXPECT_FLOAT_EQ(got, c.expected) << c.value;
    }
}

// Long runs with damping above 1 and loud noise: speeds grow until they are held, and every
// coordinate stays finite and every plot inside the work area. Speeds reach their bound within
// ten thousand steps, so these runs cover the whole regime; under the sanitizers they are
// shorter still.
// Growing speed (damping above 1) with repellers pushing: every particle stays finite and on
// the work area, and the speed limit holds. Returns the fastest horizontal speed seen per case.
std::vector<float> runGrowingSpeeds(ParticlesTest& test, int32_t swarmSteps, int32_t otherSteps) {
    const struct {
        ParticleEngine kind;
        bool bounce;
        int32_t steps;
    } cases[] = {{ParticleEngine::Swarm, false, swarmSteps},
                 {ParticleEngine::Swarm, true, otherSteps},
                 {ParticleEngine::Fountain, false, otherSteps}};
    std::mt19937 random(11);
    std::vector<float> fastest;
    for (const auto& c : cases) {
        resetParticlePool();
        test.deal(c.kind, true, c.bounce);
        particles.damping = 1.01f;
        particles.repellerCount = 3;
        for (int32_t i = 0; i < 3; ++i) particles.repellers[i] = Repeller{50.0f * i, 40.0f * i, 249, 0, i % 2 != 0, i % 2 == 0, i % 2 != 0};
        float caseFastest = 0;
        for (int32_t step = 0; step < c.steps; ++step) {
            test.setNoise(random);
            stepParticles();
            for (const Particle& p : particlePool.particles) {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << step;
                EXPECT_TRUE(p.x >= 0 && p.x < kW && p.y >= 0 && p.y < kH) << "step " << step << " at " << p.x << "," << p.y;
                caseFastest = std::max(caseFastest, std::fabs(p.vx));
            }
            if (::testing::Test::HasFailure()) return fastest;
        }
        EXPECT_TRUE(test.guardIntact());
        EXPECT_LE(caseFastest, kMaxParticleSpeed);
        fastest.push_back(caseFastest);
    }
    return fastest;
}

// A few thousand steps take the speeds to the limit, the regime the long form then stays in.
TEST_F(ParticlesTest, LongRunsStayFiniteAndPlotInsideTheWorkArea) {
    const std::vector<float> fastest = runGrowingSpeeds(*this, 3000, 3000);
    ASSERT_EQ(fastest.size(), 3u);
    EXPECT_EQ(fastest[0], kMaxParticleSpeed) << "the swarm's speeds reach the limit";
    EXPECT_EQ(fastest[1], kMaxParticleSpeed) << "so do the bouncing swarm's";
}

// The stress form: a hundred thousand steps. Runs in `make stress`, not in `make test`.
TEST_F(ParticlesTest, DISABLED_StressLongRunsStayFiniteAndPlotInsideTheWorkArea) {
    EXPECT_EQ(runGrowingSpeeds(*this, 100000, 10000).size(), 3u);
}

}  // namespace
}  // namespace lv::test
