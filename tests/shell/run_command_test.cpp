// The Run command: the real headless visualizer runs from the menu and hands back to it, and
// a run that fails says why in a message box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "audio/audio_files.h"
#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "engine/run_settings.h"
#include "output/screen.h"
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

// Every run started from the menu records the chosen sound, however many there are: Run,
// Escape, Run, Escape, Run, with a scripted capture and with an audio file. Each run starts on
// a silent sound frame, so what it shows can only be its own sound.
TEST_F(ShellTest, EveryRunFromTheMenuHearsTheSound) {
    constexpr int32_t kRuns = 3;
    const auto tone = [](int32_t pair, int32_t range) {
        return static_cast<uint8_t>(128 + std::lround(range / 2.0 * std::sin(pair * 2 * M_PI / 64)));
    };
    const std::string song = (dir.path() / "song.wav").string();
    ASSERT_TRUE(writeU8Wav(song, 30 * 44100, [&](int f, int) { return tone(f, 120); }));
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "audio file" : "scripted capture");
        resetSoundState();
        if (fromFile) {
            std::string error;
            ASSERT_TRUE(inputs.useFile(song, error)) << error;
        } else {
            inputs.useScript();
        }
        shortRuns(-1);
        settings.frameRateLimit = 16;  // paced on the virtual clock, which the file follows
        profile.setInt("Tip", "StartUp", 1);
        int32_t run = -1;
        std::vector<int32_t> heard(kRuns, 0);   // frames whose sound frame held the run's tone
        std::vector<int32_t> frames(kRuns, 0);
        std::vector<uint8_t> block(2 * kCaptureBlockBytes);
        ShellOptions options;
        options.prepareRun = [&] {
            ++run;
            closeSoundCapture();  // as the app does before each run: the last run's input goes
            setFrameLimit(-1);
            messages.scriptTap(messages.pollCount() + 80, Key::Escape);
            std::memset(sound.frame, 128, sizeof sound.frame);
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = tone(static_cast<int32_t>(i / 2), 40 * (run + 1));
        };
        display.setFrameObserver({[&](const PresentedFrame&) {
                                      if (run < 0 || run >= kRuns) return;
                                      ++frames[static_cast<size_t>(run)];
                                      if (!fromFile) inputs.deliver(block.data(), static_cast<uint32_t>(block.size()));
                                      int32_t left = 0;
                                      int32_t right = 0;
                                      soundFrameRanges(sound.frame, left, right);
                                      const int32_t wanted = fromFile ? 120 : 40 * (run + 1);
                                      if (std::abs(left - wanted) <= 2) ++heard[static_cast<size_t>(run)];
                                  },
                                  nullptr});
        for (int32_t i = 0; i < kRuns; ++i) toolkit.queueCommand(kCmdRun);
        EXPECT_EQ(start(options), 0);
        display.setFrameObserver({});
        ASSERT_EQ(run, kRuns - 1);
        for (int32_t i = 0; i < kRuns; ++i) {
            EXPECT_GT(frames[static_cast<size_t>(i)], 20) << "run " << i + 1 << " ended early";
            EXPECT_GT(heard[static_cast<size_t>(i)], frames[static_cast<size_t>(i)] / 2)
                << "run " << i + 1 << " did not hear its sound";
        }
        EXPECT_FALSE(inputs.isStarted()) << "capture stops with the last run";
        EXPECT_TRUE(toolkit.messageBoxes().empty());
    }
}

// A run whose sound input cannot be opened goes on without sound and says why: once on
// stderr, in the status line while it runs, and in a box when it ends.
TEST_F(FrameTest, RunWithoutItsSoundSaysWhy) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* device;
        std::string text;
    };
    const Case cases[] = {
        {"no input device", [this] { inputs.failStart(SoundStartResult::NoDevice); }, "",
         "No sound: No sound input device is present."},
        {"the chosen device cannot open", [this] { inputs.failDevice("Line In"); }, "Line In",
         "No sound: No sound input device is present. (the device cannot be opened now)"},
        {"a format the input cannot record",
         [this] { inputs.failStart(SoundStartResult::BadFormat); }, "",
         "No sound: The sound input device cannot record this format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shortRuns(100);
        settings.frameRateLimit = 16;  // the status line refreshes after a second of the clock
        settings.textOnScreen = true;
        chooseCaptureDevice(c.device);
        c.fail();
        const size_t boxesBefore = toolkit.messageBoxes().size();
        ASSERT_TRUE(toolkit.createFrame(frameDescription(shell.links, ""), *frame));
        toolkit.queueCommand(kCmdRun);
        testing::internal::CaptureStderr();
        toolkit.runMessageLoop();
        const std::string errors = testing::internal::GetCapturedStderr();
        inputs.failStart(SoundStartResult::Started);
        EXPECT_EQ(errors, "lumivex98: " + c.text + "\n");
        EXPECT_EQ(statusText(), c.text.substr(0, 63));
        ASSERT_EQ(toolkit.messageBoxes().size(), boxesBefore + 1);
        EXPECT_EQ(toolkit.messageBoxes().back().text, c.text);
        EXPECT_EQ(lastRunSoundError(), c.text);
    }
    // A run that opens its input has nothing to say, and the status line shows the frame rate.
    shortRuns(100);
    settings.frameRateLimit = 16;
    inputs.useScript();
    chooseCaptureDevice("");
    const size_t boxesBefore = toolkit.messageBoxes().size();
    ASSERT_TRUE(toolkit.createFrame(frameDescription(shell.links, ""), *frame));
    toolkit.queueCommand(kCmdRun);
    toolkit.runMessageLoop();
    EXPECT_EQ(toolkit.messageBoxes().size(), boxesBefore);
    EXPECT_TRUE(lastRunSoundError().empty());
    EXPECT_EQ(statusText().rfind("Lumivex98 0.6a - ", 0), 0u) << statusText();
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
