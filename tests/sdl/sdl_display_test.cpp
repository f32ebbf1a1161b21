// The SDL display's conversion to texels and its choice of texture format, what the window
// shows when the software renderer skips clearing between presents, and its lost and closed
// reports.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_messages.h"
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

TEST(ScaledAreaTest, FillsTheLargestFourByThreeAreaThatFitsCentred) {
    const struct {
        int32_t width, outputWidth, outputHeight;
        ScaledArea expected;
    } cases[] = {
        {640, 1280, 1024, {2, 0, 32, 1280, 960}},     // the screen the live figures use
        {320, 1280, 1024, {4, 0, 32, 1280, 960}},     // 320x200 shown at 4:3, 320x240
        {800, 1280, 1024, {0, 0, 32, 1280, 960}},     // a fractional stretch, 1.6 times
        {640, 1920, 1080, {0, 240, 0, 1440, 1080}},   // wide screen: bars at the sides
        {640, 640, 480, {1, 0, 0, 640, 480}},         // exactly the picture
        {640, 639, 480, {0, 0, 0, 0, 0}},             // too narrow: the renderer shrinks it
        {640, 1280, 959, {0, 1, 0, 1278, 959}},       // one row short of factor 2: 4:3 kept
        {0, 1280, 1024, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " in " + std::to_string(c.outputWidth) + "x" +
                     std::to_string(c.outputHeight));
        const ScaledArea a = scaledAreaFor(c.width, c.outputWidth, c.outputHeight);
        EXPECT_EQ(a.factor, c.expected.factor);
        EXPECT_EQ(a.x, c.expected.x);
        EXPECT_EQ(a.y, c.expected.y);
        EXPECT_EQ(a.width, c.expected.width);
        EXPECT_EQ(a.height, c.expected.height);
    }
}

// A scaler case: a width x height picture enlarged `factor` times, or for a factor of 0
// stretched by a fraction to fill the given output.
struct ScaleCase {
    int32_t width, height, factor, outputWidth = 0, outputHeight = 0;
};

ScaledArea areaOf(const ScaleCase& c) {
    if (c.factor == 0) return scaledAreaFor(c.width, c.outputWidth, c.outputHeight);
    ScaledArea area;
    area.factor = c.factor;
    area.width = c.width * c.factor;
    area.height = c.width * 3 / 4 * c.factor;
    return area;
}

std::string nameOf(const ScaleCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + " times " + std::to_string(c.factor);
}

std::vector<uint32_t> testColours() {
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x80000000u ^ (i * 0x01030507u);
    return colours;
}

// Every factor the scalers spell out and one they do not, pictures of 4:3 and of other
// proportions (rows repeated unevenly), odd widths, and texture rows with padding of 8 or 16
// bytes (so that rows start off and on a 16-byte boundary, where the doubling cannot stream
// its stores and where it does): the enlarged texels equal the plain texel-by-texel form, and
// the padding is left alone.
TEST(PictureScalerTest, MatchesThePlainFormAtEveryFactorAndProportion) {
    const ScaleCase cases[] = {{8, 6, 1},    {8, 6, 2},   {8, 6, 3},  {8, 6, 5},
                               {320, 200, 4}, {12, 5, 2}, {7, 9, 3},  {640, 480, 2},
                               {800, 600, 0, 1280, 1024}, {640, 480, 0, 1920, 1080},
                               {320, 200, 0, 1366, 768},  {8, 6, 0, 13, 11}};
    const std::vector<uint32_t> colours = testColours();
    const TexelLayout layouts[] = {{0xFF000000u, 16, 8, 0}, {0, 0, 8, 16}, {0xFFu, 24, 16, 8}};
    for (const auto& c : cases) {
        for (const int32_t padding : {8, 16}) {
            SCOPED_TRACE(nameOf(c) + ", rows padded by " + std::to_string(padding));
            const ScaledArea area = areaOf(c);
            if (c.factor == 0) {
                ASSERT_EQ(area.factor, 0);
                ASSERT_GT(area.width, c.width);
            }
            const int32_t sourcePitch = c.width + 5, destPitch = area.width * 4 + padding;
            std::vector<uint8_t> indices(static_cast<size_t>(sourcePitch) * c.height);
            for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 37 + i / 7);
            std::vector<uint8_t> rgb(static_cast<size_t>(c.width) * c.height * 3);
            for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 29 + i / 5);

            std::vector<uint8_t> fast(static_cast<size_t>(destPitch) * area.height, 0xAB), plain = fast;
            scaleIndexedRows(indices.data(), sourcePitch, c.width, c.height, colours.data(), area, fast.data(), destPitch);
            scaleIndexedRowsPlain(indices.data(), sourcePitch, c.width, c.height, colours.data(), area, plain.data(),
                                  destPitch);
            EXPECT_EQ(fast, plain) << "palette indices";
            EXPECT_EQ(fast[static_cast<size_t>(area.width) * 4], 0xAB) << "row padding";
            for (const TexelLayout& layout : layouts) {
                std::fill(fast.begin(), fast.end(), 0xCD);
                std::fill(plain.begin(), plain.end(), 0xCD);
                scaleRgbRows(rgb.data(), c.width, c.height, layout, area, fast.data(), destPitch);
                scaleRgbRowsPlain(rgb.data(), c.width, c.height, layout, area, plain.data(), destPitch);
                EXPECT_EQ(fast, plain) << "red, green, blue into layout " << layout.redShift;
            }
        }
    }
}

// Over the texels of the last picture, writing only what changed gives the texels of the new
// picture in full, whatever changed: single pixels at the ends of rows and runs, whole rows,
// nothing, everything; and the kept picture becomes the new one.
TEST(PictureScalerTest, WritingOnlyWhatChangedMatchesThePlainForm) {
    const ScaleCase cases[] = {{640, 480, 2}, {37, 20, 2}, {8, 6, 2}, {12, 9, 3}, {8, 6, 1}, {800, 600, 0, 1280, 1024}};
    const std::vector<uint32_t> colours = testColours();
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        const ScaledArea area = areaOf(c);
        const int32_t sourcePitch = c.width + 3, destPitch = area.width * 4 + 4;
        std::vector<uint8_t> picture(static_cast<size_t>(sourcePitch) * c.height);
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 37 + i / 7);
        std::vector<uint8_t> texels(static_cast<size_t>(destPitch) * area.height, 0xAB), plain = texels;
        scaleIndexedRowsPlain(picture.data(), sourcePitch, c.width, c.height, colours.data(), area, texels.data(),
                              destPitch);
        std::vector<uint8_t> kept(static_cast<size_t>(c.width) * c.height);
        for (int32_t y = 0; y < c.height; ++y)
            std::memcpy(&kept[static_cast<size_t>(y) * c.width], &picture[static_cast<size_t>(y) * sourcePitch], c.width);

        const auto at = [&](int32_t x, int32_t y) -> uint8_t& { return picture[static_cast<size_t>(y) * sourcePitch + x]; };
        const std::function<void()> changes[] = {
            [&] {},
            [&] { at(c.width - 1, c.height - 1) ^= 1; },
            [&] {
                at(0, 0) += 3;
                at(std::min(15, c.width - 1), 1) += 5;
                at(std::min(16, c.width - 1), c.height / 2) += 7;
            },
            [&] { std::fill_n(&at(0, c.height / 3), c.width, uint8_t{9}); },
            [&] { std::transform(picture.begin(), picture.end(), picture.begin(), [](uint8_t b) { return uint8_t(b + 1); }); },
        };
        for (size_t step = 0; step < std::size(changes); ++step) {
            SCOPED_TRACE("change " + std::to_string(step));
            changes[step]();
            scaleIndexedRowsChanged(picture.data(), sourcePitch, kept.data(), c.width, c.height, colours.data(), area,
                                    texels.data(), destPitch);
            scaleIndexedRowsPlain(picture.data(), sourcePitch, c.width, c.height, colours.data(), area, plain.data(),
                                  destPitch);
            ASSERT_EQ(texels, plain);
            for (int32_t y = 0; y < c.height; ++y)
                ASSERT_EQ(std::memcmp(&kept[static_cast<size_t>(y) * c.width], &at(0, y), c.width), 0) << "row " << y;
        }
    }
}

// The plain form itself, on a picture small enough to check by hand: 4x2 pixels shown at 4:3
// (4x3) and twice as large: texel (x, y) takes pixel (x / 2, y * 2 / 6).
TEST(PictureScalerTest, ThePlainFormRepeatsPixelsAcrossAndPicksRowsDown) {
    const uint8_t indices[] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint32_t colours[256] = {};
    for (uint32_t i = 0; i < 8; ++i) colours[i] = 100 + i;
    ScaledArea area;
    area.factor = 2;
    area.width = 8;
    area.height = 6;
    std::vector<uint32_t> texels(48);
    scaleIndexedRowsPlain(indices, 4, 4, 2, colours, area, reinterpret_cast<uint8_t*>(texels.data()), 32);
    const std::vector<uint32_t> top = {100, 100, 101, 101, 102, 102, 103, 103};
    const std::vector<uint32_t> bottom = {104, 104, 105, 105, 106, 106, 107, 107};
    for (int32_t y = 0; y < 6; ++y) {
        EXPECT_EQ(std::vector<uint32_t>(texels.begin() + y * 8, texels.begin() + y * 8 + 8), y < 3 ? top : bottom)
            << "row " << y;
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
    // How many texels of the window, which must be width x height, differ from expected(x, y).
    template <typename Expected>
    int64_t wrongTexels(int width, int height, Expected expected) {
        int w = 0, h = 0;
        const std::vector<uint32_t> shot = readWindow(w, h);
        if (w != width || h != height) {
            ADD_FAILURE() << "the window is " << w << "x" << h;
            return -1;
        }
        int64_t wrong = 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) wrong += shot[static_cast<size_t>(y) * w + x] != expected(x, y) ? 1 : 0;
        }
        return wrong;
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

// A window with room for the picture twice over: each pixel becomes a 2x2 square, the picture
// is centred with black bars around it, both for 8-bit pictures and for red, green, blue ones.
TEST_F(SdlDisplayWindowTest, EnlargesThePictureByAWholeFactorCentred) {
    ASSERT_TRUE(display->open(320, 240));
    SDL_SetWindowSize(window, 700, 480);  // factor 2: 640x480 at (30, 0)
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i % 320) / 40 + 8 * ((i / 320) / 60));
    for (int32_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i * 7);
        palette[3 * i + 1] = static_cast<uint8_t>(i * 3);
        palette[3 * i + 2] = static_cast<uint8_t>(255 - i);
    }
    auto paletteArgb = [&](uint8_t index) {
        return 0xFF000000u | uint32_t{palette[3 * index]} << 16 | uint32_t{palette[3 * index + 1]} << 8 |
               palette[3 * index + 2];
    };
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) std::memcpy(&rgb[3 * i], &palette[3 * pixels[i]], 3);
    for (int32_t kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "8-bit" : "red, green, blue");
        for (int32_t n = 0; n < 2; ++n) {
            ASSERT_EQ(kind == 0 ? display->present(pixels.data(), 320, palette) : display->presentRgb(rgb.data()),
                      DisplayState::Shown);
        }
        EXPECT_EQ(wrongTexels(700, 480,
                              [&](int32_t x, int32_t y) {
                                  return x >= 30 && x < 670
                                             ? paletteArgb(pixels[static_cast<size_t>(y / 2) * 320 + (x - 30) / 2])
                                             : 0xFF000000u;
                              }),
                  0);
    }
    display->close();
}

// Pictures that change in places, one after another and after a 3D frame in between: the
// window shows each one whole.
TEST_F(SdlDisplayWindowTest, ShowsEachPictureWholeWhenOnlyPartsChange) {
    ASSERT_TRUE(display->open(320, 240));
    SDL_SetWindowSize(window, 640, 480);
    palette[6] = 7;  // index 2
    const std::vector<uint8_t> red(pixels.size() * 3, 0);
    const auto expectWindow = [&](const char* what) {
        EXPECT_EQ(wrongTexels(640, 480,
                              [&](int32_t x, int32_t y) {
                                  const uint8_t index = pixels[static_cast<size_t>(y / 2) * 320 + x / 2];
                                  return index == 1 ? 0xFFC86432u : 0xFF070000u;
                              }),
                  0)
            << what;
    };
    showIndexOne();
    pixels[5 * 320 + 17] = 2;
    pixels[239 * 320 + 319] = 2;
    showIndexOne();
    expectWindow("two pixels changed");
    pixels[5 * 320 + 17] = 1;
    showIndexOne();
    expectWindow("one changed back");
    ASSERT_EQ(display->presentRgb(red.data()), DisplayState::Shown);
    showIndexOne();
    expectWindow("after a 3D frame");
    display->close();
}

// A window uncovered, restored or shown again may have lost what was on it: the picture after
// such an event is written whole, bars included, even where it did not change.
TEST_F(SdlDisplayWindowTest, WritesThePictureWholeAfterTheWindowMayHaveLostIt) {
    ASSERT_TRUE(display->open(320, 240));
    SDL_SetWindowSize(window, 700, 480);
    showIndexOne();
    SdlMessages messages(display.get(), window);
    for (const SDL_WindowEventID id : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
        SCOPED_TRACE(static_cast<int>(id));
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        std::memset(surface->pixels, 0x55, static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        WindowMessage message;
        while (messages.peek(message)) {
        }
        showIndexOne();
        EXPECT_EQ(wrongTexels(700, 480, [](int32_t x, int32_t) { return x >= 30 && x < 670 ? 0xFFC86432u : 0xFF000000u; }),
                  0);
    }
    display->close();
}

// A window smaller than the picture takes the texture, which the renderer shrinks to fit at
// 4:3; the picture written onto the window's surface before must not stay behind it.
TEST_F(SdlDisplayWindowTest, ShrinksThePictureThroughTheTextureInASmallWindow) {
    ASSERT_TRUE(display->open(320, 240));
    SDL_SetWindowSize(window, 640, 480);
    showIndexOne();
    palette[3] = 20;
    SDL_SetWindowSize(window, 200, 150);
    showIndexOne();
    EXPECT_EQ(wrongTexels(200, 150, [](int32_t, int32_t) { return 0xFF146432u; }), 0) << "every texel in the new colour";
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
