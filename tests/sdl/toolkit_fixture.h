#pragma once
// What the toolkit's tests share: the window read back, input pushed into SDL's queue as the
// user would make it, and a fixture with the backends, a toolkit and a recording target.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/single_instance.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/sdl/sdl_toolkit.h"
#include "sample_frame.h"
#include "sdl_test_env.h"

namespace lv::test {

constexpr CommandId kStep = 900;  // a test's own step, run from the loop
constexpr CommandId kNextStep = 901;
constexpr CommandId kGiveUp = 902;  // ends the loop whatever happened before

// What the window showed, as 0xAARRGGBB.
struct Shot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;

    uint32_t rgb(int32_t x, int32_t y) const {
        return argb[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    }
    // Pixels of [x0, x1) x [y0, y1) that are near black: text.
    int32_t darkIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        int32_t count = 0;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const uint32_t p = rgb(x, y);
                if (((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80) ++count;
            }
        }
        return count;
    }
    // Where pixels of exactly this colour are: their count and their extent.
    struct Extent {
        int32_t count = 0;
        int32_t minX = 0, minY = 0, maxX = -1, maxY = -1;
        int32_t middleX() const { return (minX + maxX) / 2; }
        int32_t middleY() const { return (minY + maxY) / 2; }
    };
    Extent find(uint32_t colour) const {
        Extent e{0, width, height, -1, -1};
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (rgb(x, y) != (colour & 0xFFFFFF)) continue;
                ++e.count;
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
        }
        return e;
    }
};

inline void pushKey(SDL_Keycode key, Uint16 mods = KMOD_NONE, uint32_t window = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mods;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

inline void pushClick(int32_t x, int32_t y, uint32_t window) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

inline void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// True when an SDL_QUIT still waits in the queue.
inline bool quitWaits() {
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) == 1;
}

class ToolkitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { useOffscreenDisplay(); }

    void SetUp() override {
        std::string error;
        backends = createSdlBackends({}, error);
        ASSERT_NE(backends, nullptr) << error;
        toolkit = createSdlToolkit(*backends, instance, error);
        ASSERT_NE(toolkit, nullptr) << error;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        target.actions[kGiveUp] = [this] { toolkit->postClose(); };
    }

    void TearDown() override {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        toolkit.reset();
        backends.reset();
    }

    Shot readWindow() {
        Shot shot;
        SDL_Renderer* renderer = backends->renderer();
        EXPECT_EQ(SDL_GetRendererOutputSize(renderer, &shot.width, &shot.height), 0);
        shot.argb.assign(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height), 0);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       shot.argb.data(), shot.width * 4),
                  0)
            << SDL_GetError();
        return shot;
    }

    // Runs the sample frame's loop: `step` runs once the first frames are drawn.
    void runFrame(std::function<void()> step) {
        ASSERT_TRUE(toolkit->createFrame(sampleFrame(), target));
        target.actions[kStep] = std::move(step);
        toolkit->postCommand(kStep);
        toolkit->runMessageLoop();
    }

    uint32_t windowId() { return SDL_GetWindowID(backends->window()); }

    SingleInstance instance;  // never claimed: no raise requests
    std::unique_ptr<SdlBackends> backends;
    std::unique_ptr<SdlToolkit> toolkit;
    RecordingTarget target;
};

}  // namespace lv::test
