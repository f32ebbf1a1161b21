// The swarm's vector paths against its plain loop: the same particles, pixels and random
// numbers, step after step, for every kind of interlude the swarm is dealt, and from a pool
// set at and beyond the edges of the area with speeds that are huge or not finite.
#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/program_reset.h"
#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "effects/effects_state.h"
#include "particles3d/particles.h"

namespace lv::test {
namespace {

struct SwarmCase {
    const char* name;
    int32_t width, height;
    uint32_t seed;
    int32_t repellers;
    bool bounce, variant;
    float gravity, damping;
    bool edges = false;   // the pool starts at and beyond the edges, with odd speeds
    bool picture = true;  // a work buffer to plot into
};

// Values of a place on an axis of length `range`: inside, on and just past the edges, turns
// away, far off, and not finite.
float placeOn(int32_t i, float range) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float places[] = {0.0f,         -0.0f,          -1e-7f, 0.5f,  range - 0.5f, range, range + 0.25f,
                            -3.5f * range, 5.5f * range, 1e9f,   -1e30f, nan,          inf,   -inf};
    return places[i % std::size(places)];
}

float speedOf(int32_t i) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float speeds[] = {0.0f, 1.5f, -2.5f, 1e6f, -1e6f, 2e6f, nan, inf, -inf, 1e-40f};
    return speeds[i % std::size(speeds)];
}

// Mixes the places, speeds and lives so that each lane of a block meets each of them.
void dealEdgeParticles(int32_t width, int32_t height) {
    const uint8_t lives[] = {0, 1, 2, 3, 200, 255};
    for (int32_t k = 0; k < kParticleCount; ++k) {
        Particle& p = particlePool.particles[k];
        p.x = placeOn(k, static_cast<float>(width));
        p.y = placeOn(k / 14, static_cast<float>(height));
        p.z = placeOn(k / 196, 256.0f);
        p.vx = speedOf(k / 2);
        p.vy = speedOf(k / 7);
        p.vz = speedOf(k / 11);
        p.life = lives[k % std::size(lives)];
    }
    particlePool.created = true;
}

// The fields of every particle as bits, so that a difference in the last bit shows.
std::vector<uint32_t> particleBits() {
    std::vector<uint32_t> bits;
    for (const Particle& p : particlePool.particles) {
        for (float v : {p.x, p.y, p.z, p.vx, p.vy, p.vz}) bits.push_back(std::bit_cast<uint32_t>(v));
        bits.push_back(p.life);
    }
    return bits;
}

struct Outcome {
    std::vector<uint32_t> particles;
    std::vector<uint8_t> work;
    uint32_t random;
};

// Steps the case on one path from a fresh pool: loud noise mostly, with quiet stretches in which
// lives run out and particles respawn from the leader.
std::vector<Outcome> run(const SwarmCase& c, SwarmPath path) {
    resetProgramState();
    buildSineTable();
    std::vector<uint8_t> work(c.picture ? static_cast<size_t>(c.width) * c.height : 0, 0);
    engine.workBuffer = c.picture ? work.data() : nullptr;
    geometry.bufferWidth = geometry.workWidth = c.width;
    geometry.bufferHeight = geometry.workHeight = c.height;
    seedRnd(c.seed);
    startInterlude(1, c.width, c.height);
    particles.engine = ParticleEngine::Swarm;
    particles.repellerCount = c.repellers;
    particles.bounce = c.bounce;
    particles.variant = c.variant;
    particles.gravity = c.gravity;
    particles.damping = c.damping;
    if (c.edges) dealEdgeParticles(c.width, c.height);
    std::mt19937 sounds(c.seed);
    std::vector<Outcome> outcomes;
    for (int32_t step = 0; step < 120; ++step) {
        const bool quiet = step % 40 >= 30;
        for (uint8_t& b : sound.frame) b = static_cast<uint8_t>(quiet ? 127 + sounds() % 3 : sounds());
        stepSwarmOn(path);
        if (step == 0 || step % 10 == 9) outcomes.push_back({particleBits(), work, rndState()});
    }
    engine.workBuffer = nullptr;
    resetProgramState();
    return outcomes;
}

class SwarmPathTest : public ::testing::TestWithParam<SwarmPath> {};

TEST_P(SwarmPathTest, MatchesThePlainLoopStepByStep) {
    if (!swarmPathRuns(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    const SwarmCase cases[] = {
        {"wrapping, three repellers", 320, 200, 3, 3, false, false, 0.0f, 0.96f},
        {"bouncing with gravity", 640, 480, 5, 2, true, false, 0.5f, 1.0f},
        {"harder push, one repeller", 800, 600, 7, 1, false, true, 0.0f, 1.01f},
        {"no repellers", 320, 200, 11, 0, true, true, 0.5f, 0.98f},
        {"a narrow area", 17, 5, 13, 3, false, false, 0.0f, 1.0f},
        {"wrapping from the edges", 320, 200, 17, 3, false, false, 0.0f, 1.0f, true},
        {"bouncing from the edges", 320, 200, 19, 2, true, false, 0.5f, 0.96f, true},
        {"one pixel from the edges", 1, 1, 23, 3, false, true, 0.0f, 1.01f, true},
        {"nothing to plot into", 320, 200, 29, 3, false, false, 0.0f, 1.0f, true, false},
    };
    for (const SwarmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Outcome> fast = run(c, GetParam());
        const std::vector<Outcome> plain = run(c, SwarmPath::Plain);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t i = 0; i < fast.size(); ++i) {
            SCOPED_TRACE("outcome " + std::to_string(i));
            ASSERT_EQ(fast[i].particles, plain[i].particles);
            ASSERT_EQ(fast[i].work, plain[i].work);
            ASSERT_EQ(fast[i].random, plain[i].random);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SwarmPathTest, ::testing::Values(SwarmPath::Sse2, SwarmPath::Avx2),
                         [](const ::testing::TestParamInfo<SwarmPath>& param) {
                             return param.param == SwarmPath::Sse2 ? "Sse2" : "Avx2";
                         });

}  // namespace
}  // namespace lv::test
