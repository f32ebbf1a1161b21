// Presenting one 640x480 picture into a 1280x1024 window, as a live run on such a screen does:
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

#include "platform/display.h"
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
    std::vector<uint8_t> indices(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
    std::vector<uint8_t> colours(indices.size() * 3);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i * 5 + i / 3000);
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 3);
    for (auto _ : state) {
        const lv::DisplayState shown = rgb ? display.presentRgb(colours.data())
                                           : display.present(indices.data(), kWidth, palette.data());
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

}  // namespace
