// Presenting one 800x600 frame through the SDL backends (offscreen driver unless another
// is named): the centred copy, the palette queued as every frame does, the conversion to
// ARGB, the texture upload and the present, with pacing off.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/run.h"
#include "core/settings.h"
#include "output/screen.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backends.h"
#include "bench_units.h"
#include "resources/resource_state.h"
#include "sdl/sdl_test_env.h"

namespace {

void BM_PresentSdl800x600(benchmark::State& state) {
    lv::test::useOffscreenDisplay();
    std::string error;
    std::unique_ptr<lv::SdlBackends> sdl = lv::createSdlBackends({}, error);
    if (!sdl) {
        state.SkipWithError(error.c_str());
        return;
    }
    lv::platform() = {&sdl->video(), &sdl->messages(), &sdl->clock(), nullptr, nullptr};
    lv::resetScreenState();
    lv::setFrameLimit(-1);
    lv::settings = lv::VisualizerSettings{};
    lv::settings.use3dRenderer = 0;
    lv::settings.videoMode = 800;
    lv::settings.frameRateLimit = 0;
    for (int32_t i = 0; i < lv::kPaletteBytes; ++i) lv::resources.outputPalette[i] = static_cast<uint8_t>(i * 5);
    if (!lv::openScreen()) {
        state.SkipWithError("the screen output did not open");
    } else {
        std::vector<uint8_t> image(800 * 600);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + i / 800);
        for (auto _ : state) {
            lv::setPaletteRange(0, 255);
            lv::presentFrame(image.data(), 0);
            benchmark::ClobberMemory();
        }
        lv::bench::reportNsPerPixel(state, 800 * 600);
    }
    lv::closeScreen();
    lv::resetScreenState();
    lv::platform() = lv::Platform{};
}

BENCHMARK(BM_PresentSdl800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
