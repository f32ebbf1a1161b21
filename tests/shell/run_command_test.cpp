// The Run command: the real headless visualizer runs from the menu and hands back to it, and
// a run that fails says why in a message box.
#include <gtest/gtest.h>

#include "engine/run_state.h"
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
    EXPECT_TRUE(video.cursorVisible()) << "the cursor is back in the menu";
    EXPECT_TRUE(toolkit.messageBoxes().empty());
    EXPECT_EQ(toolkit.events().back(), "close");
}

TEST_F(FrameTest, RunThatCannotStartSaysWhy) {
    shortRuns(30);
    runState.failPictureAllocation = true;
    toolkit.queueCommand(kCmdRun);
    toolkit.queueCommand(kCmdTextOnScreen);
    toolkit.runMessageLoop();
    ASSERT_EQ(toolkit.messageBoxes().size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes()[0].text,
              "Not enough memory for the picture buffers: the run was ended.");
    EXPECT_EQ(toolkit.messageBoxes()[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(settings.textOnScreen, 1) << "the menu goes on";
}

TEST_F(ShellTest, RunWithoutImagePalettesEndsTheProgramWithItsStatus) {
    shortRuns(30);
    profile.setInt("Tip", "StartUp", 1);
    runState.failImagePaletteAllocation = true;
    toolkit.queueCommand(kCmdRun);
    toolkit.queueCommand(kCmdTextOnScreen);
    EXPECT_EQ(start(), 111);
    ASSERT_EQ(toolkit.messageBoxes().size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes()[0].text, "not enough memory for the image palettes");
    EXPECT_EQ(settings.textOnScreen, 0);
}

// The display failing closes the main window, as it always did; the user now learns why.
TEST_F(FrameTest, DisplayThatCannotOpenSaysSoAndCloses) {
    shortRuns(30);
    video.failOn(VideoOp::SetMode);
    toolkit.queueCommand(kCmdRun);
    toolkit.queueCommand(kCmdTextOnScreen);
    toolkit.runMessageLoop();
    ASSERT_EQ(toolkit.messageBoxes().size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes()[0].text,
              "The display cannot be opened in 320x200 with 256 colours.");
    EXPECT_EQ(settings.textOnScreen, 0);
}

}  // namespace
}  // namespace lv::test
