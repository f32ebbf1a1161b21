// The SDL display's conversion to texels and its choice of texture format, what the window
// shows when the software renderer skips clearing between presents, and its lost and closed
// reports.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_display.h"
#include "sdl_test_env.h"

namespace lv {
namespace {

// Widths around the four-pixel step, with rows padded on both sides.
TEST(ConvertRowsTest, MatchesThePlainFormOnEveryWidthAndPitch) {
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x80000000u ^ (i * 0x01030507u);
    for (int32_t width = 0; width <= 9; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        const int32_t height = 3, sourcePitch = width + 3, destPitch = 4 * width + 12;
        std::vector<uint8_t> source(static_cast<size_t>(sourcePitch * height));
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<uint8_t> fast(static_cast<size_t>(destPitch * height), 0xAB), plain = fast;
        convertRows(source.data(), sourcePitch, fast.data(), destPitch, width, height, colours.data());
        convertRowsPlain(source.data(), sourcePitch, plain.data(), destPitch, width, height, colours.data());
        EXPECT_EQ(fast, plain);
    }
}

TEST(TextureFormatTest, TakesTheWindowsThirtyTwoBitFormatsAndArgbForTheRest) {
    const struct {
        uint32_t window, texture;
    } cases[] = {
        {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB888},     {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888},
        {SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_BGR888},     {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888},
        {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_ARGB8888},   {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888},
        {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_ARGB8888},  {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_ARGB8888},
    };
    for (const auto& c : cases) EXPECT_EQ(textureFormatFor(c.window), c.texture) << SDL_GetPixelFormatName(c.window);
}

// A software-rendered window, whose renderer keeps its pixels between presents: the picture
// shows each index in its palette colour exactly, a changed palette shows at the next present,
// and bars that appear when the window is made wide are black.
class SdlDisplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useOffscreenDisplay();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        display = std::make_unique<SdlDisplay>(window, renderer, true);
        pixels.assign(320 * 240, 1);
        palette[3] = 200;
        palette[4] = 100;
        palette[5] = 50;
    }
    void TearDown() override {
        display.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The window's pixels in ARGB, at its own size.
    std::vector<uint32_t> readWindow(int& w, int& h) {
        int logicalW = 0, logicalH = 0;
        SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4), 0);
        SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
        return argb;
    }
    void showIndexOne() { ASSERT_EQ(display->present(pixels.data(), 320, palette), DisplayState::Shown); }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDisplay> display;
    std::vector<uint8_t> pixels;  // every pixel index 1
    uint8_t palette[768]{};
};

TEST_F(SdlDisplayWindowTest, ShowsThePaletteColourAndBlackBarsAfterAResize) {
    ASSERT_TRUE(display->open(320, 240));
    SDL_SetWindowSize(window, 320, 240);
    showIndexOne();
    showIndexOne();
    int w = 0, h = 0;
    std::vector<uint32_t> shot = readWindow(w, h);
    ASSERT_EQ(w, 320);
    EXPECT_EQ(shot[0], 0xFFC86432u) << "the picture fills the window";

    palette[4] = 10;
    showIndexOne();
    shot = readWindow(w, h);
    EXPECT_EQ(shot[0], 0xFFC80A32u) << "the changed entry";

    SDL_SetWindowSize(window, 640, 240);
    showIndexOne();
    shot = readWindow(w, h);
    ASSERT_EQ(w, 640);
    EXPECT_EQ(shot[0], 0xFF000000u) << "left bar";
    EXPECT_EQ(shot[static_cast<size_t>(w) - 1], 0xFF000000u) << "right bar";
    EXPECT_EQ(shot[static_cast<size_t>(w) / 2], 0xFFC80A32u) << "picture";
    display->close();
}

// The picture after a renderer reset is lost and the next one shows, on a texture made
// afresh; a closed display shows nothing.
TEST_F(SdlDisplayWindowTest, ReportsLostAndClosed) {
    EXPECT_EQ(display->state(), DisplayState::Closed);
    EXPECT_EQ(display->present(pixels.data(), 320, palette), DisplayState::Closed);
    ASSERT_TRUE(display->open(320, 240));
    EXPECT_EQ(display->state(), DisplayState::Shown);
    display->markLost();
    EXPECT_EQ(display->state(), DisplayState::Lost);
    EXPECT_EQ(display->present(pixels.data(), 320, palette), DisplayState::Lost);
    EXPECT_EQ(display->state(), DisplayState::Shown) << "the texture is made again";
    showIndexOne();
    display->close();
    EXPECT_EQ(display->state(), DisplayState::Closed);
}

}  // namespace
}  // namespace lv
