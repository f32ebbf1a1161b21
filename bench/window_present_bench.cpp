// Presenting a 640x480 picture into a 1280x1024 window, as a live run on such a screen does:
// SDL's software renderer (offscreen driver unless another is named), vsync off, the 8-bit
// picture through its palette and the 3D view's red, green, blue frame. Each iteration takes
// the picture to texels in the window's format, into the texture, onto the window and through
// the present.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bench_units.h"
#include "platform/display.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/sdl_backends.h"
#include "sdl/sdl_test_env.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

void presentBench(benchmark::State& state, bool rgb) {
    lv::test::useOffscreenDisplay();
    std::string error;
    lv::SdlOptions options;
    options.windowed = true;
    options.vsync = false;
    options.renderer = lv::RendererChoice::Software;
    std::unique_ptr<lv::SdlBackends> sdl = lv::createSdlBackends(options, error);
    if (!sdl) {
        state.SkipWithError(("no SDL video: " + error).c_str());
        return;
    }
    lv::Display& display = sdl->display();
    if (!display.open(kWidth, kHeight)) {
        state.SkipWithError("the display did not open");
        return;
    }
    SDL_SetWindowSize(sdl->window(), 1280, 1024);
    // Two pictures that differ in every pixel, shown in turn: the display cannot save any work by
    // writing only what changed.
    std::vector<uint8_t> indices[2];
    for (int32_t k = 0; k < 2; ++k) {
        indices[k].resize(static_cast<size_t>(kWidth) * kHeight);
        for (size_t i = 0; i < indices[k].size(); ++i) indices[k][i] = static_cast<uint8_t>(i * 7 + i / kWidth + k);
    }
    std::vector<uint8_t> colours(indices[0].size() * 3);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i * 5 + i / 3000);
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 3);
    size_t turn = 0;
    for (auto _ : state) {
        const lv::DisplayState shown = rgb ? display.presentRgb(colours.data())
                                           : display.present(indices[turn++ % 2].data(), kWidth, palette.data());
        benchmark::DoNotOptimize(shown);
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(sdl->renderer(), &w, &h);
    state.counters["windowWidth"] = w;
    state.counters["windowHeight"] = h;
    display.close();
}

void BM_PresentWindow1280x1024_8bit(benchmark::State& state) { presentBench(state, false); }
void BM_PresentWindow1280x1024_3d(benchmark::State& state) { presentBench(state, true); }

BENCHMARK(BM_PresentWindow1280x1024_8bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWindow1280x1024_3d)->Unit(benchmark::kMicrosecond);

// The scaler alone, into a 1280x960 buffer as into the texture above: the fast forms and the
// plain ones they must match. What is left of the present beyond these is SDL's copy to the
// window.
template <bool rgb, bool plain>
void BM_Scale640x480To1280x960(benchmark::State& state) {
    const lv::ScaledArea area = lv::scaledAreaFor(kWidth, 1280, 1024);
    std::vector<uint8_t> indices(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
    std::vector<uint8_t> colours(indices.size() * 3);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i * 5 + i / 3000);
    std::vector<uint32_t> table(256);
    for (uint32_t i = 0; i < 256; ++i) table[i] = i * 0x010203u;
    std::vector<uint32_t> texels(static_cast<size_t>(area.width) * area.height);
    auto* dest = reinterpret_cast<uint8_t*>(texels.data());
    const int32_t pitch = area.width * 4;
    const lv::TexelLayout layout{0, 16, 8, 0};  // the offscreen window's RGB888
    for (auto _ : state) {
        if constexpr (rgb) {
            (plain ? lv::scaleRgbRowsPlain : lv::scaleRgbRows)(colours.data(), kWidth, kHeight, layout, area, dest, pitch);
        } else {
            (plain ? lv::scaleIndexedRowsPlain : lv::scaleIndexedRows)(indices.data(), kWidth, kWidth, kHeight,
                                                                      table.data(), area, dest, pitch);
        }
        benchmark::ClobberMemory();
    }
    lv::bench::reportNsPerPixel(state, int64_t{area.width} * area.height);
}

BENCHMARK_TEMPLATE(BM_Scale640x480To1280x960, false, false)->Name("BM_Scale640x480To1280x960/8bit")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Scale640x480To1280x960, false, true)->Name("BM_Scale640x480To1280x960/8bitPlain")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Scale640x480To1280x960, true, false)->Name("BM_Scale640x480To1280x960/3d")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Scale640x480To1280x960, true, true)->Name("BM_Scale640x480To1280x960/3dPlain")->Unit(benchmark::kMicrosecond);

}  // namespace
