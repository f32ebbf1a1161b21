// One step of each particle engine over the 2500 particles of the pool, on a 640x480 work
// area with loud sound: the swarm with three repellers, and the fountain.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/particle_pool.h"
#include "core/random.h"
#include "effects/effects_state.h"
#include "particles3d/particles.h"

namespace lv {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

void particleBench(benchmark::State& state, ParticleEngine kind) {
    std::vector<uint8_t> work(static_cast<size_t>(kWidth) * kHeight);
    geometry.bufferWidth = geometry.workWidth = kWidth;
    geometry.bufferHeight = geometry.workHeight = kHeight;
    engine.workBuffer = work.data();
    buildSineTable();
    resetParticlePool();
    seedRnd(5);
    startInterlude(1, kWidth, kHeight);
    particles.engine = kind;
    particles.repellerCount = kind == ParticleEngine::Swarm ? 3 : 0;
    for (int32_t i = 0; i < particles.repellerCount; ++i) {
        particles.repellers[i] = Repeller{100.0f * (i + 1), 80.0f * (i + 1), 200, 0, i % 2 == 1, i % 2 == 0, i % 2 == 1};
    }
    std::mt19937 random(9);
    for (uint8_t& b : sound.frame) b = static_cast<uint8_t>(random());
    for (auto _ : state) {
        stepParticles();
        benchmark::ClobberMemory();
    }
    engine.workBuffer = nullptr;
}

void BM_SwarmStep2500ThreeRepellers(benchmark::State& state) { particleBench(state, ParticleEngine::Swarm); }
void BM_FountainStep2500(benchmark::State& state) { particleBench(state, ParticleEngine::Fountain); }

BENCHMARK(BM_SwarmStep2500ThreeRepellers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FountainStep2500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lv
