// The menu window on SDL's offscreen driver: what the frame draws, command routing through
// the message loop, window messages, and the keyboard and pointer in menus and tool bars.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posted_messages.h"
#include "toolkit_fixture.h"

namespace lv::test {
namespace {

using SdlToolkitTest = ToolkitTest;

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
    ASSERT_TRUE(toolkit->createFrame(sampleFrame(), target));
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
    ASSERT_TRUE(toolkit->createFrame(sampleFrame(), target));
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

// A later copy's raise request reaches the frame's loop, which takes it while it waits.
TEST_F(SdlToolkitTest, TheLoopTakesALaterCopysRaiseRequest) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lumivex-raise-" + std::to_string(getpid()) + ".socket"))
                                 .string();
    std::string error;
    ASSERT_EQ(instance.claim(path, &error), InstanceRole::First) << error;
    // The later copy waits for the answer on a thread of its own while the loop turns.
    std::future<InstanceRole> later;
    runFrame([&] {
        if (!later.valid()) {
            later = std::async(std::launch::async, [&path] {
                SingleInstance second;
                return second.claim(path);
            });
        }
        const bool answered =
            later.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
        toolkit->postCommand(answered ? kGiveUp : kStep);
    });
    ASSERT_TRUE(later.valid());
    EXPECT_EQ(later.get(), InstanceRole::Second);
    EXPECT_FALSE(instance.takeRaiseRequest()) << "the loop took the request already";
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
        pushKey(SDLK_o, KMOD_LALT, windowId());  // "Options": its initial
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

}  // namespace
}  // namespace lv::test
