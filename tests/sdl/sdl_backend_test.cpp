// The SDL backends on SDL's offscreen driver: what a run shows in the window, the window's
// state around a run, lost surfaces, and SDL events as window messages.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/run.h"
#include "core/settings.h"
#include "output/screen.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/display.h"
#include "resources/palette.h"
#include "sdl_test_env.h"

namespace lv {
namespace {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

// Palette entries the test frames use; everything else stays black.
constexpr Rgb kQuadrantColours[4] = {{250, 10, 20}, {5, 240, 30}, {40, 50, 230}, {200, 190, 7}};

class SdlBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::useOffscreenDisplay(); }

    void SetUp() override { install({}); }

    void install(const SdlOptions& options) {
        if (backends) {
            resetScreenState();
            backends.reset();
        }
        std::string error;
        backends = createSdlBackends(options, error);
        ASSERT_NE(backends, nullptr) << error;
        Platform& p = platform();
        p.display = &backends->display();
        p.messages = &backends->messages();
        p.clock = &backends->clock();
        settings = VisualizerSettings{};
        settings.use3dRenderer = false;
        settings.frameRateLimit = 0;
        setFrameLimit(-1);
        resetScreenState();
        backends->display().setFrameObserver({[this](const PresentedFrame& frame) { recordFlip(frame); }, {}});
        drainEvents();
    }

    void TearDown() override {
        resetScreenState();
        platform() = Platform{};
        backends.reset();
    }

    void recordFlip(const PresentedFrame& frame) {
        ++flips;
        lastPixels.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height), 0);
        for (int32_t y = 0; y < frame.height; ++y) {
            std::copy_n(frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch), frame.width,
                        lastPixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width);
        }
        lastPalette.assign(frame.palette, frame.palette + 768);
    }

    // Pumps and forgets whatever the window system said so far (showing a window talks).
    void drainEvents() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static void setOutputColour(int32_t index, Rgb c) {
        resources.outputPalette[3 * index] = c.r;
        resources.outputPalette[3 * index + 1] = c.g;
        resources.outputPalette[3 * index + 2] = c.b;
    }

    // A bufferWidth x bufferHeight image of four quadrants, indices 1 to 4.
    static std::vector<uint8_t> quadrantImage(int32_t width, int32_t height) {
        std::vector<uint8_t> image(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                image[static_cast<size_t>(y) * width + x] =
                    static_cast<uint8_t>(1 + (x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0));
            }
        }
        return image;
    }

    // The whole window as presented, letterbox included.
    struct Readback {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> argb;
        Rgb at(int32_t x, int32_t y) const {
            uint32_t p = argb[static_cast<size_t>(y) * width + x];
            return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
        }
    };
    Readback readWindow() {
        SDL_Renderer* r = backends->renderer();
        int logicalW = 0;
        int logicalH = 0;
        SDL_RenderGetLogicalSize(r, &logicalW, &logicalH);
        SDL_RenderSetLogicalSize(r, 0, 0);
        Readback shot;
        EXPECT_EQ(SDL_GetRendererOutputSize(r, &shot.width, &shot.height), 0);
        shot.argb.assign(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height), 0);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.argb.data(), shot.width * 4), 0)
            << SDL_GetError();
        SDL_RenderSetLogicalSize(r, logicalW, logicalH);
        return shot;
    }

    std::unique_ptr<SdlBackends> backends;
    bool windowed = false;
    int64_t flips = 0;
    std::vector<uint8_t> lastPixels;
    std::vector<uint8_t> lastPalette;
};

struct ModeCase {
    bool windowed;
    int32_t videoMode;
    int32_t width;
    int32_t height;
};

// Runs in each mode one after the other on the same window, as a user going back to the
// menu between runs does. Each run shows the frame in the palette's colours at 4:3, centred
// with black around it (a resizable window is made wide to show the bars); between runs the
// window is hidden again and its renderer back to its own size.
TEST_F(SdlBackendTest, RunsShowTheFrameInItsPaletteAtFourToThree) {
    const ModeCase modes[] = {
        {false, 640, 640, 480}, {false, 320, 320, 200}, {false, 800, 800, 600},
        {true, 320, 320, 200},  {true, 800, 800, 600},
    };
    for (int32_t i = 0; i < 4; ++i) setOutputColour(i + 1, kQuadrantColours[i]);

    for (const ModeCase& mode : modes) {
        SCOPED_TRACE(testing::Message() << mode.videoMode << (mode.windowed ? " windowed" : " fullscreen"));
        if (mode.windowed != windowed) {
            install({.windowed = mode.windowed});
            windowed = mode.windowed;
        }
        SDL_Window* window = backends->window();
        settings.videoMode = mode.videoMode;
        flips = 0;
        ASSERT_TRUE(openScreen());
        EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, !mode.windowed);
        if (mode.windowed) SDL_SetWindowSize(window, 1000, 400);

        const std::vector<uint8_t> image = quadrantImage(mode.width, mode.height);
        setPaletteRange(0, 255);
        presentFrame(image.data(), false);
        ASSERT_EQ(flips, 1);
        EXPECT_EQ(lastPixels, image);
        EXPECT_EQ(lastPalette[3], kQuadrantColours[0].r);

        const Readback shot = readWindow();
        // The picture is the box of non-black pixels.
        int32_t left = shot.width, right = -1, top = shot.height, bottom = -1;
        for (int32_t y = 0; y < shot.height; ++y) {
            for (int32_t x = 0; x < shot.width; ++x) {
                if (shot.at(x, y) == Rgb{0, 0, 0}) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left);
        const int32_t boxW = right - left + 1;
        const int32_t boxH = bottom - top + 1;
        EXPECT_NEAR(static_cast<double>(boxW) / boxH, 4.0 / 3.0, 0.02) << boxW << "x" << boxH;
        EXPECT_TRUE(boxW == shot.width || boxH == shot.height) << "the picture fills one side";
        if (mode.windowed) {
            EXPECT_EQ(boxH, 400) << "the wide window has bars left and right";
        }
        EXPECT_LE(std::abs(left - (shot.width - 1 - right)), 1);
        EXPECT_LE(std::abs(top - (shot.height - 1 - bottom)), 1);
        for (int32_t q = 0; q < 4; ++q) {
            int32_t x = left + boxW / 4 + (q % 2) * boxW / 2;
            int32_t y = top + boxH / 4 + (q / 2) * boxH / 2;
            EXPECT_EQ(shot.at(x, y), kQuadrantColours[q]) << "quadrant " << q;
        }

        // A change of one entry shows at the next present; the others keep their colour.
        const Rgb changed{17, 99, 201};
        setOutputColour(2, changed);
        setPaletteRange(2, 2);
        presentFrame(image.data(), false);
        const Readback after = readWindow();
        EXPECT_EQ(after.at(left + boxW * 3 / 4, top + boxH / 4), changed);
        EXPECT_EQ(after.at(left + boxW / 4, top + boxH / 4), kQuadrantColours[0]);
        setOutputColour(2, kQuadrantColours[1]);

        closeScreen();
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
        int logicalW = -1;
        int logicalH = -1;
        SDL_RenderGetLogicalSize(backends->renderer(), &logicalW, &logicalH);
        EXPECT_EQ(logicalW, 0);
        EXPECT_EQ(logicalH, 0);
    }
}

// When the renderer loses its textures, the next flip reports a lost surface: that frame is
// not shown, the surface is restored, and the frame after it shows again.
TEST_F(SdlBackendTest, LostRendererTexturesAreRestoredAfterOneMissedFrame) {
    for (int32_t i = 0; i < 4; ++i) setOutputColour(i + 1, kQuadrantColours[i]);
    settings.videoMode = 320;
    ASSERT_TRUE(openScreen());
    const std::vector<uint8_t> image = quadrantImage(320, 200);
    setPaletteRange(0, 255);
    presentFrame(image.data(), false);
    ASSERT_EQ(flips, 1);

    for (SDL_EventType reset : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
        SDL_Event event{};
        event.type = reset;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // The mode change moved and resized the window: those messages come first.
        WindowMessage message;
        while (backends->messages().peek(message)) {
            EXPECT_TRUE(message.kind == MessageKind::Moved || message.kind == MessageKind::Resized ||
                        message.kind == MessageKind::WindowActivation || message.kind == MessageKind::Activate)
                << "a reset is not a window message";
        }

        const int64_t before = flips;
        presentFrame(image.data(), false);
        EXPECT_EQ(flips, before) << "the frame of the lost surface is not shown";
        presentFrame(image.data(), false);
        EXPECT_EQ(flips, before + 1);
        const Readback shot = readWindow();
        EXPECT_EQ(shot.at(shot.width / 2 - shot.width / 8, shot.height / 2 - shot.height / 8), kQuadrantColours[0]);
    }
}

// SDL events come out of the pump as the program's messages, in order, one at a time;
// events that mean nothing to the program are skipped, and no quit request is lost.
TEST_F(SdlBackendTest, EventsBecomeWindowMessages) {
    auto windowEvent = [this](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = SDL_GetWindowID(backends->window());
        return e;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;

    struct Case {
        SDL_Event event;
        std::vector<MessageKind> kinds;  // the messages it becomes, in order
    };
    const Case cases[] = {
        {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {MessageKind::Deactivate, MessageKind::WindowActivation}},
        {motion, {}},
        {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {MessageKind::Activate, MessageKind::WindowActivation}},
        {windowEvent(SDL_WINDOWEVENT_MINIMIZED), {MessageKind::Deactivate, MessageKind::WindowActivation}},
        {windowEvent(SDL_WINDOWEVENT_MOVED), {MessageKind::Moved}},
        {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), {MessageKind::Resized}},
        {windowEvent(SDL_WINDOWEVENT_EXPOSED), {}},
        {quit, {MessageKind::Quit}},
        {windowEvent(SDL_WINDOWEVENT_CLOSE), {MessageKind::Quit}},
    };
    std::vector<MessageKind> expected;
    for (const Case& c : cases) {
        SDL_Event copy = c.event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
        expected.insert(expected.end(), c.kinds.begin(), c.kinds.end());
    }
    backends->messages().destroyMainWindow();
    expected.insert(expected.begin(), MessageKind::Quit);

    std::vector<MessageKind> seen;
    WindowMessage message;
    while (backends->messages().peek(message)) seen.push_back(message.kind);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(backends->messages().peek(message));
}

// A key pressed and released between two pumps is reported as one press under its own name,
// and is not held any more; a key never pressed is neither.
TEST_F(SdlBackendTest, AQuickTapIsReportedAsAPress) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = SDL_GetScancodeFromKey(SDLK_d);
    press.key.keysym.sym = SDLK_d;
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    SDL_Event repeat = press;
    repeat.key.repeat = 1;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    ASSERT_EQ(SDL_PushEvent(&repeat), 1);
    ASSERT_EQ(SDL_PushEvent(&release), 1);
    std::vector<Key> pressed;
    WindowMessage message;
    while (backends->messages().peek(message)) {
        if (message.kind == MessageKind::KeyPressed) pressed.push_back(message.key);
    }
    EXPECT_EQ(pressed, std::vector<Key>{Key::D}) << "the auto-repeat is not a press";
    EXPECT_FALSE(backends->messages().isKeyHeld(Key::D));
    EXPECT_FALSE(backends->messages().isKeyHeld(Key::W));
}

// With the display driver named but unusable, the backends are not made and say why.
TEST(SdlBackendStartTest, UnusableDriverIsReportedAsAnError) {
    test::useOffscreenDisplay();
    const std::string previous = std::getenv("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "nonexistent", 1);
    std::string error;
    std::unique_ptr<SdlBackends> backends = createSdlBackends({}, error);
    setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    EXPECT_EQ(backends, nullptr);
    EXPECT_NE(error.find("nonexistent"), std::string::npos) << error;
}

}  // namespace
}  // namespace lv
