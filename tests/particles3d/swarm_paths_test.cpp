// The swarm's vector paths against its plain loop: the same particles, pixels and random
// numbers, step after step, for every kind of interlude the swarm is dealt.
#include <gtest/gtest.h>

#include <bit>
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
};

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
    std::vector<uint8_t> work(static_cast<size_t>(c.width) * c.height, 0);
    engine.workBuffer = work.data();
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
    std::mt19937 sounds(c.seed);
    std::vector<Outcome> outcomes;
    for (int32_t step = 0; step < 120; ++step) {
        const bool quiet = step % 40 >= 30;
        for (uint8_t& b : sound.frame) b = static_cast<uint8_t>(quiet ? 127 + sounds() % 3 : sounds());
        stepSwarmOn(path);
        if (step % 10 == 9) outcomes.push_back({particleBits(), work, rndState()});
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
    };
    for (const SwarmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Outcome> fast = run(c, GetParam());
        const std::vector<Outcome> plain = run(c, SwarmPath::Plain);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t i = 0; i < fast.size(); ++i) {
            SCOPED_TRACE("after step " + std::to_string(i * 10 + 9));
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
