// The 3D view at 640x480 on our rasterizer: one landscape frame (clear, transform and the
// 7938 triangles), one particle-cloud frame of 2500 points, the drawn picture made into the
// shown one, and the SDL upload and present of one RGB frame (offscreen driver unless another
// is named).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "output/render3d_math.h"
#include "platform/headless/headless_display.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/soft3d/raster_device3d.h"
#include "platform/soft3d/software_rasterizer.h"
#include "sdl/sdl_test_env.h"

namespace {

std::array<uint8_t, 768> testPalette() {
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i);
        palette[3 * i + 1] = static_cast<uint8_t>(i * 3);
        palette[3 * i + 2] = static_cast<uint8_t>(255 - i);
    }
    return palette;
}

// Argument 0: smooth hills with a little grain, as a flame leaves the picture; 1: cliffs
// and fine detail everywhere, so neighbouring heights differ and triangles become slivers
// (about one and a half screens of pixels and three times the rows).
std::vector<uint8_t> testImage(bool spiky) {
    std::vector<uint8_t> image(lv::kMeshImageSide * lv::kMeshImageSide);
    for (int32_t y = 0; y < lv::kMeshImageSide; ++y) {
        for (int32_t x = 0; x < lv::kMeshImageSide; ++x) {
            const double hills = 128 + 100 * std::sin(x / 20.0) * std::cos(y / 25.0);
            const int32_t value = spiky ? (x * y) / 64 + ((x ^ y) & 31)
                                        : static_cast<int32_t>(hills) + (x * 7 + y * 13) % 9;
            image[static_cast<size_t>(y * lv::kMeshImageSide + x)] = static_cast<uint8_t>(value);
        }
    }
    return image;
}

// Landscape frames of the test picture (smooth or spiky), face on or from a low angle (as in
// the "Downwards" display mode). Paced, one frame is drawn every 1/60 s, as a live run draws
// them, and the processor waits in between (untimed).
void meshFrames(benchmark::State& state, bool spiky, bool downwards, bool paced) {
    lv::HeadlessDisplay display;
    lv::RasterDevice3d device(display);
    if (!device.open()) {
        state.SkipWithError("the 3D device did not open");
        return;
    }
    lv::Render3dState view;
    const std::vector<uint8_t> image = testImage(spiky);
    const std::array<uint8_t, 768> palette = testPalette();
    const auto draw = [&] {
        lv::drawMeshFrame(device, view, image.data(), lv::kMeshImageSide, lv::kMeshImageSide, palette.data(),
                          downwards);
    };
    for (int32_t i = 0; i < 32; ++i) draw();  // heights settled near their targets
    auto frameStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        device.clear(0, 0, 0);
        draw();
        benchmark::ClobberMemory();
        if (paced) {
            state.PauseTiming();
            frameStart += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(frameStart);
            state.ResumeTiming();
        }
    }
    state.counters["triangles"] = lv::kMeshTriangles;
}

// Arguments: the picture (0 smooth, 1 spiky); the view (0 face on, 1 from a low angle).
void BM_MeshFrame640x480(benchmark::State& state) {
    meshFrames(state, state.range(0) != 0, state.range(1) != 0, false);
}
BENCHMARK(BM_MeshFrame640x480)
    ->ArgNames({"spiky", "downwards"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// The smooth landscape paced as a live run draws it. On a virtual machine a frame after a wait
// can cost twice or more what one straight after another does, and the live figures pay that.
void BM_MeshFramePaced640x480(benchmark::State& state) { meshFrames(state, false, false, true); }
BENCHMARK(BM_MeshFramePaced640x480)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ParticleCloud2500(benchmark::State& state) {
    lv::HeadlessDisplay display;
    lv::RasterDevice3d device(display);
    if (!device.open()) {
        state.SkipWithError("the 3D device did not open");
        return;
    }
    std::vector<lv::Particle> particles(2500);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> side(0.0f, 256.0f);
    for (lv::Particle& p : particles) {
        p.x = side(random);
        p.y = side(random);
        p.z = side(random);
        p.life = static_cast<uint8_t>(random());
    }
    lv::Render3dState view;
    const std::array<uint8_t, 768> palette = testPalette();
    for (auto _ : state) {
        device.clear(0, 0, 0);
        lv::drawParticleCloud(device, view, particles.data(),
                              static_cast<int32_t>(particles.size()), 256, 256, palette.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleCloud2500)->Unit(benchmark::kMicrosecond);

// The clear alone: part of both frames above.
void BM_Clear3d(benchmark::State& state) {
    lv::HeadlessDisplay display;
    lv::RasterDevice3d device(display);
    if (!device.open()) {
        state.SkipWithError("the 3D device did not open");
        return;
    }
    for (auto _ : state) {
        device.clear(0, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Clear3d)->Unit(benchmark::kMicrosecond);

// The drawn picture (four bytes a pixel) made into the shown one (three), as each swap does:
// on the fastest path and on the plain one.
void BM_PackPicture640x480(benchmark::State& state) {
    const lv::RasterPath path = state.range(0) != 0 ? lv::fastestRasterPath() : lv::RasterPath::Plain;
    constexpr int32_t kPixels = lv::kScreen3dWidth * lv::kScreen3dHeight;
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    std::vector<uint8_t> rgb(static_cast<size_t>(kPixels) * 3);
    for (auto _ : state) {
        lv::packPixels(pixels.data(), kPixels, rgb.data(), path);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PackPicture640x480)->ArgNames({"fastest"})->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SdlUpload3d(benchmark::State& state) {
    lv::test::useOffscreenDisplay();
    std::string error;
    std::unique_ptr<lv::SdlBackends> sdl = lv::createSdlBackends({}, error);
    if (!sdl) {
        state.SkipWithError(("no SDL video: " + error).c_str());
        return;
    }
    lv::Device3d& device = sdl->device3d();
    if (!device.open()) {
        state.SkipWithError("the SDL 3D device did not open");
        return;
    }
    device.clear(40, 80, 120);
    for (auto _ : state) {
        // Each swap converts the RGB frame, uploads it, copies it letterboxed and presents.
        benchmark::DoNotOptimize(device.swap());
    }
    device.close();
}
BENCHMARK(BM_SdlUpload3d)->Unit(benchmark::kMicrosecond);

}  // namespace
