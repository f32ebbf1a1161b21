// The menu window on SDL's offscreen driver: what the frame draws, command routing through
// the message loop, the keyboard and pointer in menus and tool bars, message boxes and dialogs
// answered by queued input, and the audio inputs on the dummy driver.
#include "platform/sdl/sdl_toolkit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_inputs.h"
#include "platform/common/profile.h"
#include "platform/platform.h"
#include "platform/posted_messages.h"
#include "platform/sdl/imgui_mnemonic.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/sdl/sdl_window_events.h"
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
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       shot.argb.data(), shot.width * 4),
                  0)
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

    const Shot::Extent run = shot.find(kIconColours[0]);
    const Shot::Extent about = shot.find(kIconColours[2]);
    EXPECT_GT(run.count, 60) << "the Run button's icon";
    EXPECT_GT(shot.find(kIconColours[1]).count, 60) << "the Demo button's icon";
    EXPECT_GT(about.count, 60) << "the About button's icon";
    EXPECT_EQ(shot.find(kIconColours[3]).count, 0) << "the disabled button is greyed";
    EXPECT_GT(run.minY, 15) << "the tool bars lie under the menu bar";
    EXPECT_GT(about.minY, run.maxY + 5) << "the second tool bar lies under the first";
    EXPECT_LT(about.maxY, 100);
    const int32_t aboutY = about.middleY();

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
        for (const Uint8 id :
             {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_FOCUS_LOST}) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = id;
            event.window.windowID = windowId();
            SDL_PushEvent(&event);
        }
        toolkit->postCommand(kGiveUp);
    });
    const std::vector<MessageKind> expected = {MessageKind::Moved, MessageKind::Resized,
                                               MessageKind::Deactivate,
                                               MessageKind::WindowActivation, MessageKind::Quit};
    EXPECT_EQ(target.messages, expected);
}

// Between runs the program's queue still delivers what other threads post (the CD's
// end-of-play notice) while SDL's events stay the menu's; a command's run pumps them itself.
TEST_F(SdlToolkitTest, PostedMessagesReachTheFrameBetweenRuns) {
    PostedMessages queue(backends->messages());
    platform().messages = &queue;
    bool runSawItsEvent = false;
    runFrame([&] {
        SDL_Event moved{};
        moved.type = SDL_WINDOWEVENT;
        moved.window.event = SDL_WINDOWEVENT_MOVED;
        moved.window.windowID = windowId();
        SDL_PushEvent(&moved);
        WindowMessage message;
        runSawItsEvent = queue.peek(message) && message.kind == MessageKind::Moved;

        queue.postMediaNotice(3);
        const Shot::Extent demo = readWindow().find(kIconColours[1]);
        pushClick(demo.middleX(), demo.middleY(), windowId());
        toolkit->postCommand(kGiveUp);
    });
    platform().messages = nullptr;
    EXPECT_TRUE(runSawItsEvent);
    EXPECT_EQ(target.commands, (std::vector<CommandId>{kStep, kDemoCommand, kGiveUp}));
    EXPECT_NE(std::find(target.messages.begin(), target.messages.end(), MessageKind::MediaNotify),
              target.messages.end());
}

// A click on a tool button chooses its command, after the frame that saw it.
TEST_F(SdlToolkitTest, AClickOnAButtonChoosesItsCommand) {
    runFrame([&] {
        const Shot::Extent demo = readWindow().find(kIconColours[1]);
        ASSERT_GT(demo.count, 0);
        pushClick(demo.middleX(), demo.middleY(), windowId());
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
        {MessageBoxButtons::Ok, SDLK_ESCAPE, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, SDLK_RETURN, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, SDLK_ESCAPE, MessageBoxAnswer::Cancel},
        {MessageBoxButtons::YesNo, SDLK_KP_ENTER, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNo, SDLK_ESCAPE, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNo, SDLK_n, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNo, SDLK_UNKNOWN, MessageBoxAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "buttons " << static_cast<int>(c.buttons) << ", key " << c.key);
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

// The dialog's handler drives it: on its second tick it clicks the check box (found by its
// background) and hears of it with the tick already in the control; Enter then presses the
// default button, which closes the dialog. Gives up with Escape after a few seconds.
class CheckThenEnter : public DialogHandler {
  public:
    static constexpr int32_t kCheck = 7;
    static constexpr uint32_t kCheckBackground = 0xFF20D0D0;

    explicit CheckThenEnter(std::function<Shot()> read, uint32_t window)
        : read_(std::move(read)), window_(window) {}
    void onInit(DialogTemplate& dialog) override {
        ++inits;
        dialog.control(kCheck)->background = kCheckBackground;
    }
    bool onCommand(DialogTemplate& dialog, int32_t id) override {
        calls.push_back(id);
        if (id == kCheck) {
            checkedWhenTold = dialog.control(kCheck)->checked;
            pushKey(SDLK_RETURN, KMOD_NONE, window_);
        }
        return id == kDialogOk;
    }
    void onTick(DialogTemplate&) override {
        ++ticks;
        if (ticks == 2) {
            const Shot::Extent box = read_().find(kCheckBackground);
            if (box.count > 0) pushClick(box.minX + 8, box.middleY(), window_);
        }
        if (ticks == 100) pushKey(SDLK_ESCAPE, KMOD_NONE, window_);
    }

    int32_t inits = 0;
    int32_t ticks = 0;
    bool checkedWhenTold = false;
    std::vector<int32_t> calls;

  private:
    std::function<Shot()> read_;
    uint32_t window_;
};

DialogTemplate sampleDialog() {
    DialogTemplate dialog;
    dialog.title = "Dialog";
    dialog.width = 300;
    dialog.height = 160;
    dialog.controls = {
        test::control(0, ControlKind::Label, 10, 10, 280, 20, "A label"),
        test::control(CheckThenEnter::kCheck, ControlKind::CheckBox, 10, 40, 150, 24, "&Tick"),
        test::control(3, ControlKind::List, 170, 40, 120, 60),
        test::control(0, ControlKind::LevelMeter, 10, 110, 150, 12),
        test::control(kDialogOk, ControlKind::DefaultButton, 130, 128, 75, 23, "OK"),
        test::control(kDialogCancel, ControlKind::Button, 215, 128, 75, 23, "Cancel"),
    };
    dialog.control(3)->items = {"One", "Two"};
    return dialog;
}

TEST_F(SdlToolkitTest, ADialogWritesChangesBeforeItsHandlerHearsOfThem) {
    DialogTemplate dialog = sampleDialog();
    CheckThenEnter handler([this] { return readWindow(); }, windowId());
    EXPECT_EQ(toolkit->runDialog(dialog, handler), kDialogOk);
    EXPECT_EQ(handler.inits, 1);
    EXPECT_GE(handler.ticks, 2);
    EXPECT_EQ(handler.calls, (std::vector<int32_t>{CheckThenEnter::kCheck, kDialogOk}));
    EXPECT_TRUE(handler.checkedWhenTold);
    EXPECT_TRUE(dialog.control(CheckThenEnter::kCheck)->checked);
}

// Escape closes a dialog as cancelled without asking its handler.
TEST_F(SdlToolkitTest, EscapeCancelsADialog) {
    struct Handler : DialogHandler {
        bool onCommand(DialogTemplate&, int32_t id) override {
            calls.push_back(id);
            return true;
        }
        std::vector<int32_t> calls;
    } handler;
    DialogTemplate dialog = sampleDialog();
    pushKey(SDLK_ESCAPE, KMOD_NONE, windowId());
    EXPECT_EQ(toolkit->runDialog(dialog, handler), kDialogCancel);
    EXPECT_TRUE(handler.calls.empty());
}

// A box raised by a command sits over the frame; the frame takes input again afterwards.
TEST_F(SdlToolkitTest, ABoxFromACommandLeavesTheFrameUsable) {
    target.actions[kNextStep] = [this] {
        pushKey(SDLK_y, KMOD_NONE, windowId());
        EXPECT_EQ(toolkit->messageBox("Sure?", "Question", MessageBoxButtons::YesNo),
                  MessageBoxAnswer::Yes);
        const Shot::Extent demo = readWindow().find(kIconColours[1]);
        ASSERT_GT(demo.count, 0);
        pushClick(demo.middleX(), demo.middleY(), windowId());
        toolkit->postCommand(kGiveUp);
    };
    runFrame([&] { toolkit->postCommand(kNextStep); });
    EXPECT_EQ(target.commands, (std::vector<CommandId>{kStep, kNextStep, kDemoCommand, kGiveUp}));
}

TEST_F(SdlToolkitTest, TheSplashShowsAPictureOfItsOwnSize) {
    Picture picture;
    picture.width = 4;
    picture.height = 3;
    picture.pixels.assign(12, 0xFF336699);
    EXPECT_TRUE(toolkit->showSplash(picture));
    EXPECT_TRUE(toolkit->showSplash(picture)) << "a second picture replaces the first";
    toolkit->hideSplash();
    toolkit->hideSplash();
    picture.pixels.pop_back();
    EXPECT_FALSE(toolkit->showSplash(picture)) << "pixels that do not fill the picture";
}

// The dummy audio driver has no named devices: opening one fails cleanly and the meter
// reads nothing.
TEST(SdlAudioInputsTest, AnUnknownDeviceFailsCleanly) {
    test::useOffscreenDisplay();
    auto inputs = createSdlAudioInputs();
    ASSERT_NE(inputs, nullptr);
    std::vector<std::string> names;
    std::string error;
    EXPECT_TRUE(inputs->list(names, error)) << error;
    EXPECT_FALSE(inputs->startMeter("no such capture device"));
    EXPECT_EQ(inputs->meterLevel(), 0.0F);
    inputs->stopMeter();
    inputs->stopMeter();
    if (inputs->startMeter("")) {  // the dummy driver's default device records silence
        const float level = inputs->meterLevel();
        EXPECT_GE(level, 0.0F);
        EXPECT_LE(level, 1.0F);
    }
    inputs->stopMeter();
}

// Window events as messages: the activation's parameter follows the window's state.
TEST(WindowEventTranslationTest, EventsGiveTheirMessages) {
    struct Case {
        SDL_WindowEventID event;
        uint32_t flags;
        std::vector<WindowMessage> messages;
    };
    const uint32_t focused = SDL_WINDOW_INPUT_FOCUS;
    const uint32_t minimised = SDL_WINDOW_MINIMIZED;
    const Case cases[] = {
        {SDL_WINDOWEVENT_MOVED, 0, {{MessageKind::Moved, 0}}},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 0, {{MessageKind::Resized, 0}}},
        {SDL_WINDOWEVENT_CLOSE, 0, {{MessageKind::Quit, 0}}},
        {SDL_WINDOWEVENT_FOCUS_GAINED,
         focused,
         {{MessageKind::Activate, 1}, {MessageKind::WindowActivation, 1}}},
        {SDL_WINDOWEVENT_FOCUS_GAINED,
         focused | minimised,
         {{MessageKind::Activate, 1}, {MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_FOCUS_LOST,
         0,
         {{MessageKind::Deactivate, 0}, {MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_MINIMIZED,
         minimised | focused,
         {{MessageKind::Deactivate, 0}, {MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_RESTORED, focused, {{MessageKind::WindowActivation, 1}}},
        {SDL_WINDOWEVENT_RESTORED, 0, {{MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_EXPOSED, focused, {}},
    };
    for (const Case& c : cases) {
        SDL_WindowEvent event{};
        event.type = SDL_WINDOWEVENT;
        event.event = static_cast<Uint8>(c.event);
        TranslatedMessages out{};
        const int32_t count = translateWindowEvent(event, c.flags, out);
        ASSERT_EQ(count, static_cast<int32_t>(c.messages.size())) << "event " << int{c.event};
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(out[static_cast<size_t>(i)].kind, c.messages[static_cast<size_t>(i)].kind)
                << "event " << int{c.event};
            EXPECT_EQ(out[static_cast<size_t>(i)].param, c.messages[static_cast<size_t>(i)].param)
                << "event " << int{c.event};
        }
    }
}

TEST(MnemonicTest, LabelsLoseTheirMarks) {
    struct Case {
        const char* source;
        const char* text;
        int32_t underline;
        int32_t length;
        char key;
    };
    const Case cases[] = {
        {"&File", "File", 0, 1, 'f'},
        {"E&xit", "Exit", 1, 1, 'x'},
        {"&320x200", "320x200", 0, 1, '3'},
        {"Ti&p of the Day...", "Tip of the Day...", 2, 1, 'p'},
        {"Rock && Roll", "Rock & Roll", -1, 0, 0},
        {"&&&Both", "&Both", 1, 1, 'b'},
        {"Plain", "Plain", -1, 0, 0},
        {"Trailing&", "Trailing&", -1, 0, 0},
        {"&\xC3\x9C"
         "ber",
         "\xC3\x9C"
         "ber",
         0, 2, 0},
        {"&One &Two", "One Two", 0, 1, 'o'},
    };
    MnemonicLabel label;
    for (const Case& c : cases) {
        parseMnemonic(c.source, label);
        EXPECT_EQ(label.text, c.text) << c.source;
        EXPECT_EQ(label.underline, c.underline) << c.source;
        EXPECT_EQ(label.length, c.length) << c.source;
        EXPECT_EQ(label.key, c.key) << c.source;
    }
    parseMnemonic("&Help", label);
    EXPECT_TRUE(mnemonicMatches(label, SDLK_h));
    EXPECT_FALSE(mnemonicMatches(label, SDLK_e));
}

}  // namespace
}  // namespace lv
