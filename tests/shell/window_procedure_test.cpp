// The frame's window procedure: the 3D screen follows the window, switching away ends a run,
// a quit closes the frame, and the disc repeats at its end.
#include <gtest/gtest.h>

#include "cdaudio/cd_audio.h"
#include "core/engine_state.h"
#include "engine/engine_internals.h"
#include "shell/commands.h"
#include "platform/soft3d/raster_device3d.h"
#include "shell_fixture.h"

namespace lv::test {
namespace {

// The 3D device, with the window changes it was told of.
class FollowingDevice3d : public RasterDevice3d {
  public:
    using RasterDevice3d::RasterDevice3d;
    bool windowChanged(WindowChange change) override {
        ++calls;
        last = change;
        const bool followed = RasterDevice3d::windowChanged(change);
        return followed && !failing;
    }
    bool failing = false;  // every change fails, as on a display that went away
    int32_t calls = 0;
    WindowChange last = WindowChange::Move;
};

class WindowProcedureTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        platform().device3d = &following;
    }
    void TearDown() override {
        following.close();
        FrameTest::TearDown();
    }
    FollowingDevice3d following{display};
};

TEST_F(WindowProcedureTest, OpenThreeDScreenFollowsTheWindow) {
    struct Case {
        WindowMessage message;
        WindowChange change;
    };
    const Case cases[] = {
        {{MessageKind::Moved, 0}, WindowChange::Move},
        {{MessageKind::Resized, 0}, WindowChange::Resize},
        {{MessageKind::WindowActivation, 1}, WindowChange::Activate},
        {{MessageKind::WindowActivation, 0}, WindowChange::Deactivate},
    };
    for (const Case& c : cases) frame->onMessage(c.message);
    EXPECT_EQ(following.calls, 0) << "nothing to tell while the 3D screen is closed";
    ASSERT_TRUE(following.open());
    for (const Case& c : cases) {
        const int32_t calls = following.calls;
        frame->onMessage(c.message);
        EXPECT_EQ(following.calls, calls + 1);
        EXPECT_EQ(following.last, c.change);
    }
    following.close();
}

TEST_F(WindowProcedureTest, ThreeDScreenThatCannotFollowClosesTheProgram) {
    ASSERT_TRUE(following.open());
    display.report(DisplayState::Closed);
    messages.post({MessageKind::Moved, 0});
    toolkit.queueCommand(kCmdTextOnScreen);  // never reached
    toolkit.runMessageLoop();
    EXPECT_EQ(toolkit.events(), (std::vector<std::string>{"frame", "close"}));
    EXPECT_FALSE(settings.textOnScreen);
    following.close();
}

// A failure on activation or deactivation is let go: the menu goes on. Only a move or a size
// change that the 3D screen cannot follow closes the window.
TEST_F(WindowProcedureTest, OnlyMovesAndSizeChangesThatFailCloseTheWindow) {
    struct Case {
        WindowMessage message;
        bool closes;
    };
    const Case cases[] = {
        {{MessageKind::WindowActivation, 1}, false},
        {{MessageKind::WindowActivation, 0}, false},
        {{MessageKind::Moved, 0}, true},
        {{MessageKind::Resized, 0}, true},
    };
    for (const Case& c : cases) {
        settings.textOnScreen = false;
        ASSERT_TRUE(toolkit.createFrame(frameDescription(shell.links, ""), *frame));
        ASSERT_TRUE(following.open());
        following.failing = true;
        engineInternals.stop = false;
        const int32_t calls = following.calls;
        messages.post(c.message);
        toolkit.queueCommand(kCmdTextOnScreen);  // reached only when the menu goes on
        toolkit.runMessageLoop();
        following.failing = false;
        following.close();
        EXPECT_EQ(following.calls, calls + 1) << "the device was told";
        EXPECT_EQ(settings.textOnScreen, !c.closes) << static_cast<int>(c.message.kind);
        EXPECT_EQ(engineInternals.stop, c.closes) << static_cast<int>(c.message.kind);
    }
}

TEST_F(FrameTest, QuitStopsAndCloses) {
    messages.post({MessageKind::Quit, 0});
    toolkit.queueCommand(kCmdTextOnScreen);
    toolkit.runMessageLoop();
    EXPECT_TRUE(engineInternals.stop);
    EXPECT_FALSE(settings.textOnScreen);
}

// During a run the engine pumps the messages: the frame hands itself to the run, which passes
// them on.
TEST_F(FrameTest, SwitchingAwayEndsARun) {
    shortRuns(500);
    messages.scriptMessage(messages.pollCount() + 20, {MessageKind::Deactivate, 0});
    frame->onCommand(kCmdRun);
    EXPECT_GT(presentedFrameCount(), 0);
    EXPECT_LT(presentedFrameCount(), 20);
    EXPECT_TRUE(toolkit.messageBoxes().empty());
}

TEST_F(WindowProcedureTest, ThreeDRunEndsWhenItsScreenCannotFollowTheWindow) {
    shortRuns(500);
    settings.use3dRenderer = true;
    display.report(DisplayState::Closed);
    messages.scriptMessage(messages.pollCount() + 10, {MessageKind::Resized, 0});
    toolkit.queueCommand(kCmdRun);
    toolkit.queueCommand(kCmdTextOnScreen);
    toolkit.runMessageLoop();
    EXPECT_EQ(following.last, WindowChange::Resize);
    EXPECT_LT(presentedFrameCount(), 500);
    EXPECT_FALSE(settings.textOnScreen) << "the frame closed after the run";
}

// The end-of-play notice reaches the frame through the start-up's message queue; a play that
// reached the end of the disc starts again.
TEST_F(ShellTest, DiscRepeatsAtItsEnd) {
    profile.setInt("Tip", "StartUp", 1);
    CdMode modeAfterEnd = CdMode::Other;
    toolkit.queueCommand(kCmdPlayCd);
    toolkit.queueIdle([&] { clock.advance(200 * 1000); });  // past the end of the disc
    toolkit.queueIdle([] {});                               // the notice is handled first
    toolkit.queueIdle([&] { modeAfterEnd = cdGetMode(); });
    start();
    EXPECT_EQ(modeAfterEnd, CdMode::Playing);
}

}  // namespace
}  // namespace lv::test
