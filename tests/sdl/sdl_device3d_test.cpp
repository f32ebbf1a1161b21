// The 3D device on the SDL display, on SDL's offscreen driver: the window taken and given
// back, a drawn frame observed and shown letterboxed on the window, and window changes while
// open.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/sdl/sdl_backends.h"
#include "sdl_test_env.h"

namespace lv {
namespace {

Vertex3d corner(float x, float y, float red, float green, float blue) {
    return {x, y, 0.5f, red, green, blue};
}

class SdlDevice3dTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::useOffscreenDisplay(); }

    void SetUp() override {
        std::string error;
        backends = createSdlBackends({.windowed = true}, error);
        ASSERT_NE(backends, nullptr) << error;
    }

    // The window's pixel at (x, y) as presented, letterbox included.
    uint32_t windowPixel(int32_t x, int32_t y, int32_t& width, int32_t& height) {
        SDL_Renderer* r = backends->renderer();
        int logicalW = 0, logicalH = 0;
        SDL_RenderGetLogicalSize(r, &logicalW, &logicalH);
        SDL_RenderSetLogicalSize(r, 0, 0);
        SDL_GetRendererOutputSize(r, &width, &height);
        std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
        EXPECT_EQ(
            SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4), 0);
        SDL_RenderSetLogicalSize(r, logicalW, logicalH);
        return argb[static_cast<size_t>(y) * width + x] & 0xFFFFFFu;
    }

    std::unique_ptr<SdlBackends> backends;
};

TEST_F(SdlDevice3dTest, ShowsTheSwappedFrameLetterboxedAndGivesTheWindowBack) {
    Device3d& device = backends->device3d();
    SDL_Window* window = backends->window();
    ASSERT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    std::vector<uint8_t> observed;
    int64_t lastNumber = 0;
    backends->display().setFrameObserver({{}, [&](const PresentedRgbFrame& frame) {
                                              observed.assign(frame.rgb, frame.rgb + kScreen3dBytes);
                                              lastNumber = frame.number;
                                          }});

    ASSERT_TRUE(device.open());
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    SDL_SetWindowSize(window, 1000, 480);  // wider than 4:3: bars left and right
    EXPECT_TRUE(device.windowChanged(WindowChange::Resize));

    // The right half of the picture red, the left half black.
    device.clear(0, 0, 0);
    device.drawTriangle(corner(320, 0, 250, 10, 20), corner(640, 0, 250, 10, 20),
                        corner(640, 480, 250, 10, 20));
    device.drawTriangle(corner(320, 0, 250, 10, 20), corner(320, 480, 250, 10, 20),
                        corner(640, 480, 250, 10, 20));
    EXPECT_TRUE(device.swap());
    EXPECT_EQ(lastNumber, 1);
    ASSERT_EQ(observed.size(), static_cast<size_t>(kScreen3dBytes));
    EXPECT_EQ(observed[(240 * kScreen3dWidth + 500) * 3], 250);
    EXPECT_EQ(observed[(240 * kScreen3dWidth + 100) * 3], 0);

    int32_t width = 0, height = 0;
    EXPECT_EQ(windowPixel(0, 0, width, height), 0u);
    ASSERT_EQ(width, 1000);
    // The 640x480 picture fills the height (480) and is centred: x from 180 to 819.
    EXPECT_EQ(windowPixel(800, 240, width, height), 0xFA0A14u);
    EXPECT_EQ(windowPixel(400, 240, width, height), 0u);
    EXPECT_EQ(windowPixel(900, 240, width, height), 0u) << "the bar right of the picture";
    // The picture was enlarged (here by 1) as it was converted: the renderer scales nothing.
    int logicalW = -1, logicalH = -1;
    SDL_RenderGetLogicalSize(backends->renderer(), &logicalW, &logicalH);
    EXPECT_EQ(logicalW, 0);
    EXPECT_EQ(logicalH, 0);

    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    SDL_RenderGetLogicalSize(backends->renderer(), &logicalW, &logicalH);
    EXPECT_EQ(logicalW, 0);
    EXPECT_FALSE(device.swap());
    EXPECT_TRUE(device.windowChanged(WindowChange::Move));
}

}  // namespace
}  // namespace lv
