// Message boxes and dialogs of the menu window, answered by input queued as the user would
// give it, and the splash window.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "toolkit_fixture.h"

namespace lv::test {
namespace {

using SdlToolkitTest = ToolkitTest;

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
        toolkit = createSdlToolkit(*backends, instance, error);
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

// A request to end the program (SIGTERM arrives as one) closes the box that shows and every
// box opened after it at once, so the code that opened them returns to the frame, which then
// closes: the program ends on the first request. The keys queued behind it answer nothing.
TEST_F(SdlToolkitTest, ARequestToEndClosesEveryBoxFromThenOn) {
    std::string error;
    toolkit = createSdlToolkit(*backends, instance, error);
    ASSERT_NE(toolkit, nullptr) << error;
    pushQuit();
    pushKey(SDLK_y, KMOD_NONE, windowId());
    pushKey(SDLK_RETURN, KMOD_NONE, windowId());
    EXPECT_EQ(toolkit->messageBox("First", "Caption", MessageBoxButtons::YesNo),
              MessageBoxAnswer::No);
    EXPECT_EQ(toolkit->messageBox("Second", "Caption", MessageBoxButtons::YesNo),
              MessageBoxAnswer::No)
        << "a box opened after the request is not shown";
    EXPECT_EQ(toolkit->messageBox("Third", "Caption", MessageBoxButtons::OkCancel),
              MessageBoxAnswer::Cancel);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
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
        makeControl(0, ControlKind::Label, 10, 10, 280, 20, "A label"),
        makeControl(CheckThenEnter::kCheck, ControlKind::CheckBox, 10, 40, 150, 24, "&Tick"),
        makeControl(3, ControlKind::List, 170, 40, 120, 60),
        makeControl(0, ControlKind::LevelMeter, 10, 110, 150, 12),
        makeControl(kDialogOk, ControlKind::DefaultButton, 130, 128, 75, 23, "OK"),
        makeControl(kDialogCancel, ControlKind::Button, 215, 128, 75, 23, "Cancel"),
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

}  // namespace
}  // namespace lv::test
