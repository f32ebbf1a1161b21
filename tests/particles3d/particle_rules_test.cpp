// The particle interludes' rules one by one: the settings an interlude deals and the order of
// its random draws, the fountain's stereo placement, respawn and depth clamp, the swarm's
// respawn from the leader, its bounces, and the repellers' sine and drift modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "app/program_reset.h"
#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/particle_pool.h"
#include "core/random.h"
#include "effects/effects_state.h"
#include "effects/waves.h"
#include "particles3d/particles.h"
#include "dealt_particles.h"

namespace lv::test {
namespace {

constexpr int32_t kW = 320;
constexpr int32_t kH = 200;

class ParticleRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetProgramState();
        buildSineTable();
        picture_.assign(kW * kH, 0);
        engine.workBuffer = picture_.data();
        geometry.bufferWidth = geometry.workWidth = kW;
        geometry.bufferHeight = geometry.workHeight = kH;
        setSound(128, 128, 128, 128);
    }
    void TearDown() override {
        engine.workBuffer = nullptr;
        resetProgramState();
    }

    static void deal(ParticleEngine kind, bool variant = false, bool bounce = false) {
        dealParticles(kind, kW, kH, variant, bounce);
    }
    static void placeAll(float x, float y, float z, uint8_t life) {
        for (Particle& p : particlePool.particles) p = Particle{x, y, z, 0, 0, 0, life};
        particlePool.created = true;
    }
    // Left samples alternate l0, l1 and right ones r0, r1.
    static void setSound(uint8_t l0, uint8_t l1, uint8_t r0, uint8_t r1) {
        for (int32_t i = 0; i < 1024; ++i) {
            sound.frame[2 * i] = i % 2 == 0 ? l0 : l1;
            sound.frame[2 * i + 1] = i % 2 == 0 ? r0 : r1;
        }
    }
    // The mean step between neighbours of a channel whose samples alternate with this step.
    static float activity(int32_t step) { return static_cast<float>(1023 * step) / 1024.0f; }

    std::vector<uint8_t> picture_;
};

// Every interlude deals from the generator in one order: engine, damping, repeller count, each
// repeller's place, strength and modes, the variant and bounce flags, then the swarm's 1-in-5
// gravity (which also sets the bounce flag); the fountain always falls and uses background 0.
TEST_F(ParticleRulesTest, AnInterludeDealsItsSettingsInTheOrderOfItsDraws) {
    int32_t swarmsWithGravity = 0, swarmsWithout = 0, fountains = 0;
    for (const int32_t height : {200, 480}) {
        const int32_t width = height == 200 ? 320 : 640;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << width << "x" << height);
            seedRnd(seed);
            const int32_t number = startInterlude(2, width, height);
            const uint32_t dealt = rndState();
            seedRnd(seed);
            const bool fountain = rnd() % 2 == 1;
            const float damping = static_cast<float>(rnd() % 11) / 200.0f + 0.96f;
            const int32_t repellers = rnd() % 4;
            EXPECT_EQ(particles.engine, fountain ? ParticleEngine::Fountain : ParticleEngine::Swarm);
            EXPECT_FLOAT_EQ(particles.damping, damping);
            EXPECT_GE(particles.damping, 0.96f);
            EXPECT_LE(particles.damping, 1.01f);
            ASSERT_EQ(particles.repellerCount, repellers);
            for (int32_t i = 0; i < repellers; ++i) {
                const Repeller& r = particles.repellers[i];
                EXPECT_FLOAT_EQ(r.ax, static_cast<float>(rnd() % width)) << "repeller " << i;
                EXPECT_FLOAT_EQ(r.ay, static_cast<float>(rnd() % height)) << "repeller " << i;
                EXPECT_FLOAT_EQ(r.baseStrength, static_cast<float>(rnd() % 100 + 150));
                EXPECT_EQ(r.driftsRight, rnd() % 2 == 1) << "x mode of repeller " << i;
                EXPECT_EQ(r.driftsDown, rnd() % 2 == 1) << "y mode of repeller " << i;
                EXPECT_EQ(r.followsLeft, rnd() % 2 == 1) << "strength mode of repeller " << i;
            }
            const bool variant = rnd() % 2 == 1;
            bool bounce = rnd() % 2 == 1;
            float gravity = 0.0f;
            if (fountain) {
                gravity = 0.5f;
            } else if (rnd() % 5 == 0) {
                gravity = 0.5f;
                bounce = true;
            }
            EXPECT_EQ(particles.variant, variant);
            EXPECT_EQ(particles.bounce, bounce);
            EXPECT_FLOAT_EQ(particles.gravity, gravity);
            EXPECT_EQ(number, fountain ? 0 : 2) << "the fountain always clears the picture";
            EXPECT_EQ(rndState(), dealt) << "no draw more, none fewer";
            swarmsWithGravity += !fountain && gravity > 0 ? 1 : 0;
            swarmsWithout += !fountain && gravity == 0 ? 1 : 0;
            fountains += fountain ? 1 : 0;
            for (int32_t i = 0; i < kKickEntries; ++i) {
                ASSERT_FLOAT_EQ(particles.kick[i], static_cast<float>(i) * height / 1440.0f)
                    << "kick " << i;
            }
        }
    }
    EXPECT_GT(swarmsWithGravity, 0);
    EXPECT_GT(swarmsWithout, 0);
    EXPECT_GT(fountains, 0);
}

// Variant 1 places a kicked particle by the balance of the two channels of its sample pair:
// left alone puts it at the right edge, right alone at the left, equal in the middle; the kick
// is the mean of the two deflections. Its life is not set by the kick.
TEST_F(ParticleRulesTest, FountainVariantOnePlacesByStereoBalance) {
    struct Case {
        uint8_t left, right;
        int32_t column;
        int32_t kick;  // (p + q) / 2
    };
    const Case cases[] = {
        {255, 127, kW - 1, 64},  // (2 - 0) x W/2 = W, held at W - 1
        {127, 255, 0, 64},
        {127, 127, kW / 2, 0},
        {191, 159, 240, 48},  // p 64, q 32: (2 - 0.5) x 160
        {159, 191, 80, 48},   // q > p: 32 / 64 x 160
        {0, 0, 160, 127},     // p = q = 127: (2 - 1) x 160
        {0, 255, 158, 127},   // p 127, q 128: 127 / 128 x 160 = 158.75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << int(c.left) << ", right " << int(c.right));
        deal(ParticleEngine::Fountain, true);
        placeAll(3, kH - 1, 0, 200);
        setSound(c.left, c.left, c.right, c.right);
        stepFountain();
        const float kick = particles.kick[c.kick];
        for (int32_t k = 1; k < kParticleCount; k += 97) {
            if (k == particles.respawnCounter) continue;
            const Particle& p = particlePool.particles[k];
            ASSERT_FLOAT_EQ(p.x, static_cast<float>(c.column)) << "particle " << k;
            ASSERT_FLOAT_EQ(p.y, static_cast<float>(kH - 1) - kick) << "particle " << k;
            ASSERT_FLOAT_EQ(p.vy, -kick + 0.5f) << "particle " << k;
            ASSERT_FLOAT_EQ(p.z, kick / 3) << "particle " << k;
            ASSERT_EQ(p.life, 198) << "the kick keeps the life; silence of both channels ages it";
        }
    }
}

// A fountain particle whose life runs out (or that the counter picks) goes back to its home
// column on the floor, still, with a life of 200 to 255 drawn in particle order.
TEST_F(ParticleRulesTest, FountainRespawnReturnsParticlesHome) {
    deal(ParticleEngine::Fountain);
    placeAll(7, 100, 30, 2);  // in the air: no kick; silence takes the last two life
    for (Particle& p : particlePool.particles) p.vx = 3;
    seedRnd(11);
    stepFountain();
    seedRnd(11);
    const float spacing = static_cast<float>(kW) / kParticleCount;
    for (int32_t k = 0; k < kParticleCount; ++k) {
        const Particle& p = particlePool.particles[k];
        ASSERT_FLOAT_EQ(p.x, static_cast<float>(static_cast<int32_t>(k * spacing) % kW)) << k;
        ASSERT_FLOAT_EQ(p.y, kH - 1) << k;
        ASSERT_FLOAT_EQ(p.vx, 0) << k;
        ASSERT_FLOAT_EQ(p.vy, 0) << k;
        ASSERT_EQ(p.life, rnd() % 56 + 200) << k;
    }
}

// Only a particle that left the picture has its depth clamped, and the far end holds it at 254.
TEST_F(ParticleRulesTest, FountainClampsDepthOnlyWithThePlace) {
    struct Case {
        float vy;  // -500: leaves through the top
        float z;
        float zAfter;
        float yAfter;
    };
    const Case cases[] = {
        {-500, 300, 254, 0}, {-500, 256, 254, 0}, {-500, 255.5f, 255.5f, 0}, {-500, -5, 0, 0},
        {-500, 100, 100, 0}, {0, 300, 300, 100},     {0, -5, -5, 100},
    };
    deal(ParticleEngine::Fountain);
    placeAll(50, 100, 100, 200);
    for (size_t i = 0; i < std::size(cases); ++i) {
        Particle& p = particlePool.particles[10 + i];
        p.vy = cases[i].vy;
        p.z = cases[i].z;
    }
    stepFountain();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Particle& p = particlePool.particles[10 + i];
        EXPECT_FLOAT_EQ(p.z, cases[i].zAfter) << "case " << i;
        EXPECT_FLOAT_EQ(p.y, cases[i].yAfter) << "case " << i;
    }
}

// A swarm particle that respawns takes the leader's record as the leader left it in this step,
// flies the other way, is scattered by the sound's activity and gets a new life; the draws
// come in particle order, x before y before life.
TEST_F(ParticleRulesTest, SwarmRespawnFollowsTheLeader) {
    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "silence" : "some sound");
        deal(ParticleEngine::Swarm);
        placeAll(100, 60, 20, 1);
        particlePool.particles[0] = Particle{40, 50, 9, 1.5f, -2.0f, 3.0f, 200};
        // Steps of 4 and 8 between neighbours: some activity, but under 10, so lives still age.
        if (quiet) {
            setSound(128, 128, 128, 128);
        } else {
            setSound(125, 129, 124, 132);
        }
        const float sL = quiet ? 0.0f : activity(4);
        const float sR = quiet ? 0.0f : activity(8);
        seedRnd(5);
        stepSwarm();
        seedRnd(5);
        const Particle& leader = particlePool.particles[0];
        ASSERT_EQ(leader.life, 198);
        for (int32_t k = 1; k < kParticleCount; ++k) {
            const Particle& p = particlePool.particles[k];
            float vx = -leader.vx;
            float vy = -leader.vy;
            if (sL >= 1) {
                const float q = static_cast<float>(50 - rnd() % 101) * (sL / 2) / 200;
                vx += static_cast<float>(kW * q) / 640;
            }
            if (sR >= 1) {
                const float q = static_cast<float>(50 - rnd() % 101) * (sR / 2) / 200;
                vy += static_cast<float>(kH * q) / 480;
            }
            ASSERT_FLOAT_EQ(p.x, leader.x) << k;
            ASSERT_FLOAT_EQ(p.y, leader.y) << k;
            ASSERT_FLOAT_EQ(p.z, leader.z) << k;
            ASSERT_FLOAT_EQ(p.vx, vx) << k;
            ASSERT_FLOAT_EQ(p.vy, vy) << k;
            ASSERT_FLOAT_EQ(p.vz, (sL - sR) * 5) << k;
            ASSERT_EQ(p.life, rnd() % 56 + 200) << k;
        }
    }
}

// With the bounce flag a particle that leaves the picture is put back on its edge: sideways
// speed reversed, up and down and depth reversed at 0.7. Depth is only looked at when the
// particle left the picture.
TEST_F(ParticleRulesTest, SwarmBouncesOffTheEdges) {
    struct Case {
        Particle before;
        float x, y, z, vx, vy, vz;
    };
    // Silence pushes every particle but the leader by 0.5 / 100 right and down before it
    // bounces.
    const float push = 0.5f / 100;
    const Case cases[] = {
        {{2, 100, 100, -5, 0, 0, 200}, 0, 100, 100, -(-5 + push), push, 0},
        {{318, 100, 100, 5, 0, 0, 200}, kW - 1, 100, 100, -(5 + push), push, 0},
        {{100, 2, 100, 0, -5, 0, 200}, 100, 0, 100, push, -0.7f * (-5 + push), 0},
        {{100, 198, 100, 0, 5, 0, 200}, 100, kH - 1, 100, push, -0.7f * (5 + push), 0},
        {{2, 100, 2, -5, 0, -5, 200}, 0, 100, 0, -(-5 + push), push, -0.7f * -5},
        {{2, 100, 254, -5, 0, 5, 200}, 0, 100, 255, -(-5 + push), push, -0.7f * 5},
        {{100, 100, 2, 0, 0, -5, 200}, 100, 100, -3, push, push, -5},  // depth alone: kept
    };
    deal(ParticleEngine::Swarm, false, true);
    placeAll(160, 100, 100, 200);
    for (size_t i = 0; i < std::size(cases); ++i) particlePool.particles[10 + i] = cases[i].before;
    stepSwarm();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        const Particle& p = particlePool.particles[10 + i];
        const Case& c = cases[i];
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(p.z, c.z);
        EXPECT_FLOAT_EQ(p.vx, c.vx);
        EXPECT_FLOAT_EQ(p.vy, c.vy);
        EXPECT_FLOAT_EQ(p.vz, c.vz);
    }
}

// A repeller in sine mode follows the sine table from the other coordinate (the new x for y),
// offset by ten steps per repeller; in drift mode it moves half a pixel. Its strength follows
// the right channel's activity, or the left's in its strength mode; it wraps sideways and at
// the bottom, but may stay above the picture.
TEST_F(ParticleRulesTest, RepellersFollowTheSineOrDrift) {
    const int32_t* sine = effects.sineTable;
    auto at = [&](float v, int32_t i) {
        return sine[(static_cast<int32_t>(std::fabs(v)) + 10 * i) % 320];
    };
    // Sideways wrap, and the wrap at the bottom only.
    auto wrapX = [](float x) { return x < 0 ? x + kW : x >= kW ? x - kW : x; };
    auto wrapY = [](float y) { return y >= kH ? y - kH : y; };
    deal(ParticleEngine::Swarm);
    placeAll(160, 100, 100, 200);
    particles.repellerCount = 3;
    particles.repellers[0] = Repeller{30, 77, 200, 0, false, false, false};
    particles.repellers[1] = Repeller{319.75f, 5, 150, 0, true, false, true};
    particles.repellers[2] = Repeller{12, 199.75f, 249, 0, false, true, false};
    setSound(125, 129, 124, 132);
    stepSwarm();
    const float sL = activity(4);
    const float sR = activity(8);
    const Repeller* r = particles.repellers;
    const float ax0 = static_cast<float>(kW / 2 + 2 * at(77, 0));
    EXPECT_FLOAT_EQ(r[0].ax, wrapX(ax0));
    EXPECT_FLOAT_EQ(r[0].ay, wrapY(static_cast<float>(kH / 2 + 2 * at(ax0, 0))));
    EXPECT_FLOAT_EQ(r[0].strength, 200 * sR);
    // Drifts right past the edge and wraps to 0.25; y from the sine of the new x.
    EXPECT_FLOAT_EQ(r[1].ax, 0.25f);
    EXPECT_FLOAT_EQ(r[1].ay, wrapY(static_cast<float>(kH / 2 + 2 * at(320.25f, 1))));
    EXPECT_FLOAT_EQ(r[1].strength, 150 * sL);
    const float ax2 = static_cast<float>(kW / 2 + 2 * at(199.75f, 2));
    EXPECT_FLOAT_EQ(r[2].ax, wrapX(ax2));
    EXPECT_FLOAT_EQ(r[2].ay, 0.25f) << "drifts down past the bottom and wraps";
    EXPECT_FLOAT_EQ(r[2].strength, 249 * sR);
}

}  // namespace
}  // namespace lv::test
