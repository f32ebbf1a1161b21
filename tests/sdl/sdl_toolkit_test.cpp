// The menu window on SDL's offscreen driver: what the frame draws, command routing through
// the message loop, the keyboard and pointer in menus and tool bars, message boxes and dialogs
// answered by queued input, and the audio inputs on the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_inputs.h"
#include "platform/common/profile.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/sdl/sdl_toolkit.h"
#include "platform/toolkit.h"
#include "sample_frame.h"
#include "sdl_test_env.h"

namespace lv {
namespace {

using test::kAboutCommand;
using test::kDemoCommand;
using test::kGreyCommand;
using test::kIconColours;
using test::kRunCommand;
using test::RecordingTarget;

constexpr CommandId kStep = 900;       // a test's own step, run from the loop
constexpr CommandId kNextStep = 901;
constexpr CommandId kGiveUp = 902;     // ends the loop whatever happened before

// What the window showed, as 0xAARRGGBB.
struct Shot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;

    uint32_t rgb(int32_t x, int32_t y) const { return argb[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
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
    // Where pixels of exactly this colour are: their count and the middle of their extent.
    int32_t find(uint32_t colour, int32_t& middleX, int32_t& middleY) const {
        int32_t count = 0;
        int32_t minX = width, minY = height, maxX = -1, maxY = -1;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (rgb(x, y) != (colour & 0xFFFFFF)) continue;
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        middleX = (minX + maxX) / 2;
        middleY = (minY + maxY) / 2;
        return count;
    }
};

void pushKey(SDL_Keycode key, Uint16 mods = KMOD_NONE, uint32_t window = 0) {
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

void pushClick(int32_t x, int32_t y, uint32_t window) {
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

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// True when an SDL_QUIT still waits in the queue.
bool quitWaits() {
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) == 1;
}

class SdlToolkitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::useOffscreenDisplay(); }

    void SetUp() override {
        std::string error;
        backends = createSdlBackends({}, error);
        ASSERT_NE(backends, nullptr) << error;
        toolkit = createSdlToolkit(*backends, profile, error);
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
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.argb.data(), shot.width * 4), 0)
            << SDL_GetError();
        return shot;
    }

    // Runs the sample frame's loop: `step` runs once the first frames are drawn.
    void runFrame(std::function<void()> step) {
        ASSERT_TRUE(toolkit->createFrame(test::sampleFrame(), target));
        target.actions[kStep] = std::move(step);
        toolkit->postCommand(kStep);
        toolkit->runMessageLoop();
    }

    uint32_t windowId() { return SDL_GetWindowID(backends->window()); }

    Profile profile;
    std::unique_ptr<SdlBackends> backends;
    std::unique_ptr<Toolkit> toolkit;
    RecordingTarget target;
};

// The frame draws its menu bar, both tool bars one under the other, the view's text and the
// status bar; a button whose command is disabled shows greyed, not in its own colours.
TEST_F(SdlToolkitTest, TheFrameDrawsItsBars) {
    toolkit->setViewText("View text");
    Shot shot;
    runFrame([&] {
        shot = readWindow();
        toolkit->postClose();
    });
    ASSERT_GT(shot.width, 200);
    ASSERT_GT(shot.height, 200);
    EXPECT_GT(shot.darkIn(0, 0, 200, 20), 20) << "the menu bar's names";

    int32_t x = 0;
    int32_t runY = 0;
    int32_t aboutY = 0;
    int32_t unused = 0;
    EXPECT_GT(shot.find(kIconColours[0], x, runY), 60) << "the Run button's icon";
    EXPECT_GT(shot.find(kIconColours[1], x, unused), 60) << "the Demo button's icon";
    EXPECT_GT(shot.find(kIconColours[2], x, aboutY), 60) << "the About button's icon";
    EXPECT_EQ(shot.find(kIconColours[3], x, unused), 0) << "the disabled button is greyed";
    EXPECT_GT(runY, 15) << "the tool bars lie under the menu bar";
    EXPECT_GT(aboutY, runY + 15) << "the second tool bar lies under the first";
    EXPECT_LT(aboutY, 100);

    EXPECT_GT(shot.darkIn(0, aboutY + 15, 200, aboutY + 40), 20) << "the view's text";
    EXPECT_GT(shot.darkIn(0, shot.height - 20, 200, shot.height), 10) << "the status bar's prompt";
    EXPECT_GT(target.stateQueries, 0) << "buttons show what their commands say";
}

// Posted commands run in order; a close request ends the loop after those before it, and
// the frame is gone afterwards.
TEST_F(SdlToolkitTest, PostedCommandsRunInOrderUntilTheClose) {
    ASSERT_TRUE(toolkit->createFrame(test::sampleFrame(), target));
    target.actions[2] = [this] { toolkit->postCommand(4); };
    target.actions[4] = [this] { toolkit->postClose(); };
    toolkit->postCommand(1);
    toolkit->postCommand(2);
    toolkit->postCommand(3);
    toolkit->runMessageLoop();
    EXPECT_EQ(target.commands, (std::vector<CommandId>{1, 2, 3, 4}));
    ASSERT_FALSE(target.messages.empty());
    EXPECT_EQ(target.messages.back(), MessageKind::Quit);
    EXPECT_EQ(SDL_GetWindowFlags(backends->window()) & SDL_WINDOW_SHOWN, 0u) << "the frame is gone";
}

TEST_F(SdlToolkitTest, AQuitEventEndsTheLoop) {
    ASSERT_TRUE(toolkit->createFrame(test::sampleFrame(), target));
    pushQuit();
    toolkit->runMessageLoop();
    EXPECT_TRUE(target.commands.empty());
    EXPECT_EQ(target.messages, (std::vector<MessageKind>{MessageKind::Quit}));
}

// The window's moves, size changes and activation reach the target between runs.
TEST_F(SdlToolkitTest, WindowEventsReachTheTarget) {
    runFrame([&] {
        for (const Uint8 id : {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_FOCUS_LOST}) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = id;
            event.window.windowID = windowId();
            SDL_PushEvent(&event);
        }
        toolkit->postCommand(kGiveUp);
    });
    const std::vector<MessageKind> expected = {MessageKind::Moved, MessageKind::Resized, MessageKind::Deactivate,
                                               MessageKind::WindowActivation, MessageKind::Quit};
    EXPECT_EQ(target.messages, expected);
}

// A click on a tool button chooses its command, after the frame that saw it.
TEST_F(SdlToolkitTest, AClickOnAButtonChoosesItsCommand) {
    runFrame([&] {
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_GT(readWindow().find(kIconColours[1], x, y), 0);
        pushClick(x, y, windowId());
        toolkit->postCommand(kGiveUp);
    });
    EXPECT_EQ(target.commands, (std::vector<CommandId>{kStep, kDemoCommand, kGiveUp}));
    EXPECT_TRUE(target.demo);
}

// Alt and a popup's mnemonic open it (the target hears of it first); in the open popup a
// mnemonic chooses its item, unless the item is disabled.
TEST_F(SdlToolkitTest, MnemonicsOpenPopupsAndChooseItems) {
    target.actions[kNextStep] = [this] {
        pushKey(SDLK_g, KMOD_NONE, windowId());  // "&Grey": disabled, so nothing
        pushKey(SDLK_d, KMOD_NONE, windowId());  // "&Demo Mode"
        toolkit->postCommand(kGiveUp);
    };
    runFrame([&] {
        pushKey(SDLK_o, KMOD_LALT, windowId());  // "&Options"
        toolkit->postCommand(kNextStep);
    });
    EXPECT_EQ(target.commands, (std::vector<CommandId>{kStep, kNextStep, kDemoCommand, kGiveUp}));
    EXPECT_GE(target.menuInits, 1);

    target.commands.clear();
    target.actions[kNextStep] = [this] {
        pushKey(SDLK_r, KMOD_NONE, windowId());
        toolkit->postCommand(kGiveUp);
    };
    runFrame([&] {
        pushKey(SDLK_x, KMOD_NONE, windowId());  // no popup open: nothing
        pushKey(SDLK_f, KMOD_LALT, windowId());  // "&File"
        toolkit->postCommand(kNextStep);
    });
    EXPECT_EQ(target.commands, (std::vector<CommandId>{kStep, kNextStep, kRunCommand, kGiveUp}));
}

// A message box answers with the key pressed; the quit queued behind the key shows that the
// key, not the quit, closed it.
TEST_F(SdlToolkitTest, MessageBoxesAnswerTheirKeys) {
    struct Case {
        MessageBoxButtons buttons;
        SDL_Keycode key;  // SDLK_UNKNOWN: a quit request instead
        MessageBoxAnswer answer;
    };
    const Case cases[] = {
        {MessageBoxButtons::Ok, SDLK_RETURN, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, SDLK_RETURN, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, SDLK_ESCAPE, MessageBoxAnswer::Cancel},
        {MessageBoxButtons::YesNo, SDLK_KP_ENTER, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNo, SDLK_ESCAPE, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNo, SDLK_n, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNo, SDLK_UNKNOWN, MessageBoxAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << static_cast<int>(c.buttons) << ", key " << c.key);
        std::string error;
        toolkit = createSdlToolkit(*backends, profile, error);
        ASSERT_NE(toolkit, nullptr) << error;
        if (c.key != SDLK_UNKNOWN) pushKey(c.key, KMOD_NONE, windowId());
        pushQuit();
        EXPECT_EQ(toolkit->messageBox("Text", "Caption", c.buttons), c.answer);
        EXPECT_EQ(quitWaits(), c.key != SDLK_UNKNOWN);
        EXPECT_EQ(SDL_GetWindowFlags(backends->window()) & SDL_WINDOW_SHOWN, 0u)
            << "before the frame, the box shows in the window alone";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

}  // namespace
}  // namespace lv
