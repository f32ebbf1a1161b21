// The Run command: the real headless visualizer runs from the menu and hands back to it, and
// a run that fails says why in a message box.
#include <gtest/gtest.h>

#include <functional>

#include "engine/run_settings.h"
#include "shell/commands.h"
#include "shell_fixture.h"

namespace lv::test {
namespace {

TEST_F(ShellTest, RunShowsFramesAndReturnsToTheMenu) {
    shortRuns(30);
    profile.setInt("Tip", "StartUp", 1);
    int32_t prepared = 0;
    int64_t framesAfterFirst = 0;
    ShellOptions options;
    options.prepareRun = [&] {
        ++prepared;
        setFrameLimit(30);  // as the app does before each run
    };
    toolkit.queueCommand(kCmdRun);
    toolkit.queueIdle([&] { framesAfterFirst = presentedFrameCount(); });
    toolkit.queueCommand(kCmdTextOnScreen);
    toolkit.queueCommand(kCmdRun);
    EXPECT_EQ(start(options), 0);
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(framesAfterFirst, 30);
    EXPECT_EQ(presentedFrameCount(), 60);
    EXPECT_TRUE(display.pointerVisible()) << "the cursor is back in the menu";
    EXPECT_TRUE(toolkit.messageBoxes().empty());
    EXPECT_EQ(toolkit.events().back(), "close");
}

// A run that fails says why. The menu goes on after a run without picture buffers; without
// the image palettes the program ends with their status; a display that cannot open closes
// the main window, as it always did.
TEST_F(FrameTest, RunThatFailsSaysWhy) {
    struct Case {
        std::function<void(bool)> fail;
        const char* text;
        bool menuGoesOn;
        int32_t exitCode;
    };
    const Case cases[] = {
        {[](bool on) { engineTestHooks.failPictureAllocation = on; },
         "Not enough memory for the picture buffers: the run was ended.", true, 0},
        {[](bool on) { engineTestHooks.failImagePaletteAllocation = on; },
         "not enough memory for the image palettes", false, 111},
        {[this](bool on) { display.failOpen(on); },
         "The display cannot be opened in 320x200 with 256 colours.", false, 0},
    };
    for (const Case& c : cases) {
        shortRuns(30);
        settings.textOnScreen = false;
        shell.exitCode = 0;
        c.fail(true);
        ASSERT_TRUE(toolkit.createFrame(frameDescription(shell.links, ""), *frame));
        toolkit.queueCommand(kCmdRun);
        toolkit.queueCommand(kCmdTextOnScreen);
        toolkit.runMessageLoop();
        c.fail(false);
        const MessageBoxRecord& box = toolkit.messageBoxes().back();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
        EXPECT_EQ(settings.textOnScreen, c.menuGoesOn) << c.text;
        EXPECT_EQ(shell.exitCode, c.exitCode) << c.text;
    }
    EXPECT_EQ(toolkit.messageBoxes().size(), 3u);
}

TEST_F(ShellTest, RunWithoutImagePalettesEndsTheProgramWithItsStatus) {
    shortRuns(30);
    profile.setInt("Tip", "StartUp", 1);
    engineTestHooks.failImagePaletteAllocation = true;
    toolkit.queueCommand(kCmdRun);
    EXPECT_EQ(start(), 111);
}

}  // namespace
}  // namespace lv::test
