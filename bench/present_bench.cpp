// Presenting one 800x600 frame on the headless display: the centred copy into the back
// surface and the flip, with pacing off.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_units.h"
#include "core/engine_state.h"
#include "core/settings.h"
#include "output/screen.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_messages.h"
#include "platform/platform.h"

namespace {

// The three benchmarks below differ only in the pitch padding given to the screen surfaces (0 or
// 32) and the flip flag passed to every presentFrame call. The platform holds the addresses of the
// three local headless objects, so it is set back to an empty Platform before they go out of
// scope.
void presentHeadless(benchmark::State& state, int32_t pitchPadding, bool flip) {
    lv::HeadlessDisplay display;
    lv::HeadlessMessages messages;
    lv::HeadlessClock clock;
    lv::platform() = {&display, &messages, &clock, nullptr, nullptr};
    lv::resetScreenState();
    lv::screenSurfaces().setPitchPadding(pitchPadding);
    lv::settings = lv::VisualizerSettings{};
    lv::settings.use3dRenderer = false;
    lv::settings.videoMode = 800;
    lv::settings.frameRateLimit = 0;
    lv::openScreen();

    std::vector<uint8_t> image(800 * 600);
    // Bytes wrap modulo 256, so pixel 37 holds 259 - 256 = 3 and the picture never settles on one
    // value.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state) {
        lv::presentFrame(image.data(), flip);
        benchmark::ClobberMemory();
    }
    // Each iteration presents 800 x 600 = 480000 pixels.
    lv::bench::reportNsPerPixel(state, 800 * 600);
    lv::closeScreen();
    lv::resetScreenState();
    lv::platform() = lv::Platform{};
}

void BM_PresentHeadless800x600_Block(benchmark::State& s) { presentHeadless(s, 0, false); }
void BM_PresentHeadless800x600_Rows(benchmark::State& s) { presentHeadless(s, 32, false); }
void BM_PresentHeadless800x600_Flipped(benchmark::State& s) { presentHeadless(s, 0, true); }

BENCHMARK(BM_PresentHeadless800x600_Block)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentHeadless800x600_Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentHeadless800x600_Flipped)->Unit(benchmark::kMicrosecond);

}  // namespace
