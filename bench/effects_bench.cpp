// Each flame and each display mode over an 800x600 buffer, reported per frame and per pixel.
// Display modes build their picture and present it on the headless display with pacing off,
// so every mode, the plain copies included, is timed for what it does in a run.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_units.h"
#include "effects/display_modes.h"
#include "effects/flame_spans.h"
#include "effects/flames.h"
#include "core/engine_state.h"
#include "core/settings.h"
#include "output/screen.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_messages.h"
#include "platform/platform.h"

namespace lv {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

std::vector<uint8_t> workBuffer(static_cast<size_t>(kWidth) * kHeight);
std::vector<uint8_t> secondBuffer(workBuffer.size());
HeadlessClock benchClock;

void useBuffers(int32_t xDivisor, int32_t yDivisor) {
    geometry.screenWidth = geometry.bufferWidth = kWidth;
    geometry.screenHeight = geometry.bufferHeight = kHeight;
    geometry.workWidth = kWidth / xDivisor;
    geometry.workHeight = kHeight / yDivisor;
    engine.workBuffer = workBuffer.data();
    engine.secondBuffer = secondBuffer.data();
    std::mt19937 random(42);
    for (auto& b : workBuffer) b = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0);
}

void flameBench(benchmark::State& state, int32_t row) {
    useBuffers(1, 1);
    const EffectHandler flame = flameTable[row].handler;
    int32_t frame = 0;
    for (auto _ : state) {
        flame();
        // Keep the picture lit, as a wave would, so the flame never settles on zeros.
        if (++frame % 16 == 0) {
            for (int32_t x = 0; x < kWidth; x += 3) workBuffer[static_cast<size_t>(kHeight - 10) * kWidth + x] = 255;
        }
        benchmark::ClobberMemory();
    }
    bench::reportNsPerPixel(state, static_cast<int64_t>(kWidth) * kHeight);
}

// Right Slow's pass alone on each path this processor runs, over the same lit picture.
void smearBench(benchmark::State& state, flamespan::SmearPath path) {
    if (!flamespan::smearPathRuns(path)) {
        state.SkipWithError("this processor lacks the path");
        return;
    }
    useBuffers(1, 1);
    int32_t frame = 0;
    for (auto _ : state) {
        flamespan::rightSmearOn(path, workBuffer.data(), kWidth, kHeight);
        if (++frame % 16 == 0) {
            for (int32_t x = 0; x < kWidth; x += 3) workBuffer[static_cast<size_t>(kHeight - 10) * kWidth + x] = 255;
        }
        benchmark::ClobberMemory();
    }
    bench::reportNsPerPixel(state, static_cast<int64_t>(kWidth) * kHeight);
}

BENCHMARK_CAPTURE(smearBench, Plain, flamespan::SmearPath::Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(smearBench, Sse2, flamespan::SmearPath::Sse2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(smearBench, Avx2, flamespan::SmearPath::Avx2)->Unit(benchmark::kMicrosecond);

void displayBench(benchmark::State& state, int32_t row) {
    HeadlessDisplay headlessDisplay;
    HeadlessMessages messages;
    resetScreenState();
    settings = VisualizerSettings{};
    settings.use3dRenderer = false;
    settings.videoMode = kWidth;
    settings.frameRateLimit = 0;
    platform() = {&headlessDisplay, &messages, &benchClock, nullptr, nullptr};
    if (!openScreen()) {
        state.SkipWithError("the headless screen did not open");
        return;
    }
    useBuffers(displayDivisors[row][0], displayDivisors[row][1]);
    const EffectHandler display = displayTable[row].handler;
    for (auto _ : state) {
        display();
        benchmark::ClobberMemory();
    }
    bench::reportNsPerPixel(state, static_cast<int64_t>(kWidth) * kHeight);
    resetScreenState();
    platform() = Platform{};
}

const bool registered = [] {
    for (int32_t row = 0; flameTable[row].handler != nullptr; ++row) {
        benchmark::RegisterBenchmark((std::string("BM_Flame/\"") + flameTable[row].name + "\"").c_str(),
                                     flameBench, row)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int32_t row = 0; displayTable[row].handler != nullptr; ++row) {
        benchmark::RegisterBenchmark((std::string("BM_Display/\"") + displayTable[row].name + "\"").c_str(),
                                     displayBench, row)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace lv
