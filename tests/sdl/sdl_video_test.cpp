// The SDL display's conversion to texels and its choice of texture format, and what the
// window shows when the software renderer skips clearing between presents.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_video.h"
#include "sdl_test_env.h"

namespace lv {
namespace {

// Widths around the four-pixel step, with rows padded on both sides.
TEST(ConvertRowsTest, MatchesThePlainFormOnEveryWidthAndPitch) {
    // Each palette entry is built from its index with the top bit set, so a texel written from the
    // wrong index or with a lost high byte shows up as a difference between the two outputs.
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x80000000u ^ (i * 0x01030507u);
    // Width 0 checks that an empty row writes nothing. For width 5, sourcePitch is 8 and destPitch
    // is 32, leaving 3 spare source bytes and 3 spare texels after every row.
    for (int32_t width = 0; width <= 9; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        const int32_t height = 3, sourcePitch = width + 3, destPitch = 4 * width + 12;
        std::vector<uint8_t> source(static_cast<size_t>(sourcePitch * height));
        // The source is filled across its padding too, with a byte that varies with the position,
        // so reading past the width would pull in indices that differ from row to row.
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);
        // Both outputs start filled with 0xAB, so a write into the padding by only one of the
        // conversions makes the vectors unequal.
        std::vector<uint8_t> fast(static_cast<size_t>(destPitch * height), 0xAB), plain = fast;
        convertRows(source.data(), sourcePitch, fast.data(), destPitch, width, height, colours.data());
        convertRowsPlain(source.data(), sourcePitch, plain.data(), destPitch, width, height, colours.data());
        EXPECT_EQ(fast, plain);
    }
}

// Each case pairs a window's pixel format with the texture format expected for it: the four 32-bit
// formats are kept, and every other format, including unknown and indexed, maps to ARGB8888.
TEST(TextureFormatTest, TakesTheWindowsThirtyTwoBitFormatsAndArgbForTheRest) {
    const struct {
        uint32_t window, texture;
    } cases[] = {
        {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB888},     {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888},
        {SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_BGR888},     {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ABGR8888},
        {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_ARGB8888},   {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888},
        {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_ARGB8888},  {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_ARGB8888},
    };
    // The window format's name is printed on failure to show which case broke.
    for (const auto& c : cases) EXPECT_EQ(textureFormatFor(c.window), c.texture) << SDL_GetPixelFormatName(c.window);
}

// A software-rendered window, whose renderer keeps its pixels between presents: the picture
// shows each index in its palette colour exactly, and bars that appear when the window is made
// wide are black.
class SdlVideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The offscreen and runtime-folder settings must be in the environment before SDL's video
        // starts, because the driver is chosen when SDL_InitSubSystem runs.
        test::useOffscreenDisplay();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // The display is given the window and the software renderer made just above.
        video = std::make_unique<SdlVideo>(window, renderer, true);
    }
    // Teardown runs in reverse order of creation: the display object goes first, while the
    // renderer and window it was given still exist.
    void TearDown() override {
        video.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The window's pixels in ARGB, at its own size.
    std::vector<uint32_t> readWindow(int& w, int& h) {
        // Any logical size set on the renderer is cleared for the read, so that the output size
        // and the read cover the whole window rather than a scaled area. It is then put back.
        int logicalW = 0, logicalH = 0;
        SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
        // The pitch is w * 4 because each ARGB8888 pixel takes four bytes.
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4), 0);
        SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
        return argb;
    }
    // Fills the back surface with index 1 and shows it.
    void showIndexOne() {
        LockedSurface surface;
        ASSERT_TRUE(video->lock(surface));
        // Only `width` bytes are set per row, stepping by `pitch`, since a row of the locked
        // surface may be longer than the picture.
        for (int32_t y = 0; y < surface.height; ++y) std::memset(surface.pixels + y * surface.pitch, 1, static_cast<size_t>(surface.width));
        video->unlock();
        ASSERT_EQ(video->flip(), FlipResult::Ok);
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlVideo> video;
};

TEST_F(SdlVideoWindowTest, ShowsThePaletteColourAndBlackBarsAfterAResize) {
    ASSERT_TRUE(video->acquire());
    ASSERT_TRUE(video->setMode(320, 240, 8));
    ASSERT_TRUE(video->createSurfaces(1, false));
    PaletteEntry entries[256]{};
    // Red 200, green 100 and blue 50 read back in ARGB as 0xFFC86432 (C8, 64, 32 in hex, with an
    // opaque alpha).
    entries[1] = {200, 100, 50, 0};
    ASSERT_TRUE(video->createPalette(entries));
    SDL_SetWindowSize(window, 320, 240);
    showIndexOne();
    showIndexOne();
    int w = 0, h = 0;
    std::vector<uint32_t> shot = readWindow(w, h);
    ASSERT_EQ(w, 320);
    EXPECT_EQ(shot[0], 0xFFC86432u) << "the picture fills the window";

    // At 640 by 240, a 320 by 240 picture kept at its shape fills the full height and is 320 wide,
    // leaving 160 columns on each side. Columns 0 and 639 therefore fall in the bars, and column
    // 320 falls in the picture.
    SDL_SetWindowSize(window, 640, 240);
    showIndexOne();
    shot = readWindow(w, h);
    ASSERT_EQ(w, 640);
    EXPECT_EQ(shot[0], 0xFF000000u) << "left bar";
    EXPECT_EQ(shot[static_cast<size_t>(w) - 1], 0xFF000000u) << "right bar";
    EXPECT_EQ(shot[static_cast<size_t>(w) / 2], 0xFFC86432u) << "picture";
    video->release();
}

}  // namespace
}  // namespace lv
