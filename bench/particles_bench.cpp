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

// Deals the interlude of every particle benchmark: the swarm with three repellers or the
// fountain, on loud noise.
void dealBench(std::vector<uint8_t>& work, ParticleEngine kind) {
    work.assign(static_cast<size_t>(kWidth) * kHeight, 0);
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
}

void particleBench(benchmark::State& state, ParticleEngine kind) {
    std::vector<uint8_t> work;
    dealBench(work, kind);
    for (auto _ : state) {
        stepParticles();
        benchmark::ClobberMemory();
    }
    engine.workBuffer = nullptr;
}

// The swarm on each of its paths (0 plain, 1 SSE2, 2 AVX2), to compare them.
void BM_SwarmStepOnPath(benchmark::State& state) {
    const auto path = static_cast<SwarmPath>(state.range(0));
    if (!swarmPathRuns(path)) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    std::vector<uint8_t> work;
    dealBench(work, ParticleEngine::Swarm);
    for (auto _ : state) {
        stepSwarmOn(path);
        benchmark::ClobberMemory();
    }
    engine.workBuffer = nullptr;
}

void BM_SwarmStep2500ThreeRepellers(benchmark::State& state) { particleBench(state, ParticleEngine::Swarm); }
void BM_FountainStep2500(benchmark::State& state) { particleBench(state, ParticleEngine::Fountain); }

BENCHMARK(BM_SwarmStep2500ThreeRepellers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FountainStep2500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwarmStepOnPath)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lv
