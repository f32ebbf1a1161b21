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
#include "platform/sdl/sdl_display.h"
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
    lv::platform() = {&sdl->display(), &sdl->messages(), &sdl->clock(), nullptr, nullptr};
    lv::resetScreenState();
    lv::setFrameLimit(-1);
    lv::settings = lv::VisualizerSettings{};
    lv::settings.use3dRenderer = false;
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
            lv::presentFrame(image.data(), false);
            benchmark::ClobberMemory();
        }
        lv::bench::reportNsPerPixel(state, 800 * 600);
    }
    lv::closeScreen();
    lv::resetScreenState();
    lv::platform() = lv::Platform{};
}

BENCHMARK(BM_PresentSdl800x600)->Unit(benchmark::kMicrosecond);

// The conversion of one 640x480 frame of palette indices into texels alone, four pixels at a
// time and one at a time.
template <auto convert>
void BM_ConvertRows640x480(benchmark::State& state) {
    constexpr int32_t kW = 640, kH = 480;
    std::vector<uint8_t> indices(kW * kH);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 + i / kW);
    std::vector<uint32_t> texels(indices.size()), colours(256);
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i * 0x010203u;
    for (auto _ : state) {
        convert(indices.data(), kW, reinterpret_cast<uint8_t*>(texels.data()), kW * 4, kW, kH, colours.data());
        benchmark::ClobberMemory();
    }
    lv::bench::reportNsPerPixel(state, kW * kH);
}

BENCHMARK_TEMPLATE(BM_ConvertRows640x480, lv::convertRows)->Name("BM_ConvertRows640x480/FourAtATime");
BENCHMARK_TEMPLATE(BM_ConvertRows640x480, lv::convertRowsPlain)->Name("BM_ConvertRows640x480/Plain");

}  // namespace
