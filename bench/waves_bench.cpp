// Each wave drawing one sound frame into an 800x600 work area.
// The frames are music-like: two sines of different pitch per channel plus a little noise,
// under a loudness envelope that swells and falls over 16 frames, so the launch-driven waves
// have rockets and rings in flight. The frames are made once; each iteration copies the next
// one into the sound frame (2 KB) and calls the wave.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audio/sound_frame.h"
#include "effects/waves.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "effects/effects_state.h"

namespace lv {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kFrames = 16;

std::vector<uint8_t> workBuffer(static_cast<size_t>(kWidth) * kHeight);
uint8_t frames[kFrames][kSoundFrameBytes];

void makeFrames() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-4.0, 4.0);
    for (int32_t f = 0; f < kFrames; ++f) {
        const double envelope = 0.35 + 0.65 * std::fabs(std::sin(f * 3.14159265 / kFrames));
        for (int32_t i = 0; i < 1024; ++i) {
            const double left = 70 * std::sin(i * 0.061) + 30 * std::sin(i * 0.247);
            const double right = 60 * std::sin(i * 0.043 + 1.0) + 35 * std::sin(i * 0.311);
            frames[f][2 * i] =
                static_cast<uint8_t>(std::lround(128 + envelope * left + noise(random)));
            frames[f][2 * i + 1] =
                static_cast<uint8_t>(std::lround(128 + envelope * right + noise(random)));
        }
    }
}

void waveBench(benchmark::State& state, int32_t row) {
    geometry.screenWidth = geometry.bufferWidth = geometry.workWidth = kWidth;
    geometry.screenHeight = geometry.bufferHeight = geometry.workHeight = kHeight;
    engine.workBuffer = workBuffer.data();
    engine.colourScheme = 0;
    std::memset(workBuffer.data(), 0, workBuffer.size());
    buildSineTable();
    buildWaveColourMaps();
    makeFrames();
    effects.waves = WaveState{};
    seedRnd(1);
    const EffectHandler wave = waveTable[row].handler;
    int32_t frame = 0;
    for (auto _ : state) {
        std::memcpy(sound.frame, frames[frame], kSoundFrameBytes);
        frame = (frame + 1) % kFrames;
        wave();
        benchmark::ClobberMemory();
    }
    engine.workBuffer = nullptr;
}

const bool registered = [] {
    for (int32_t row = 0; waveTable[row].handler != nullptr; ++row) {
        benchmark::RegisterBenchmark(
            (std::string("BM_Wave/") + std::to_string(row) + "/\"" + waveTable[row].name + "\"")
                .c_str(),
            waveBench, row)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace lv
