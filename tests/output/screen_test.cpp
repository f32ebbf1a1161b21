/*
 * Drives the screen output through the headless fixture. Settings pick the mode, buffer size and
 * lock, and openScreen derives the geometry and builds the surfaces with fallbacks. presentFrame
 * copies a buffer image onto the front surface, uploads queued palette ranges, draws the status
 * line and paces to the frame limit, and closeScreen gives the display back. The fixture's
 * surfaces count calls per step, can be told to fail a step or return queued flip results, and
 * take a pitch padding, so each test checks which path ran and what it left on screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/palette.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

class ScreenTest : public HeadlessTest {
protected:
    // These settings are read at the next openScreen, so call this before it.
    void useSizes(int32_t videoMode, int32_t bufferSize, bool locked) {
        settings.videoMode = videoMode;
        settings.bufferSize = bufferSize;
        settings.lockBufferToScreen = locked;
    }
    std::vector<uint8_t> image(uint8_t value) {
        // Sized from the current buffer geometry, so only meaningful after openScreen.
        return std::vector<uint8_t>(static_cast<size_t>(geometry.bufferWidth) * geometry.bufferHeight, value);
    }
    uint8_t shown(int32_t x, int32_t y) const {
        // Indexes by the surface pitch, not the width, since padding can make rows longer.
        return screenSurfaces().frontPixels()[static_cast<size_t>(y) * screenSurfaces().pitch() + x];
    }
    bool quitPosted() {
        WindowMessage m;
        bool quit = false;
        while (messages.peek(m)) quit = quit || m.kind == MessageKind::Quit;
        return quit;
    }
};

TEST_F(ScreenTest, GeometryFollowsModeBufferAndLock) {
    // The mode picks the screen: 320 gives 320x200, 640 gives 640x480, 800 gives 800x600, and an
    // unknown 123 falls back to 640x480. Locked, the buffer equals the screen; unlocked, the
    // buffer size picks a mode but is held to the screen, so 800 on a 640 screen gives 640x480 and
    // 640 on a 320 screen gives 320x200.
    const struct {
        int32_t mode, buffer;
        bool locked;
        int32_t sw, sh, bw, bh;
    } cases[] = {
        {320, 800, true, 320, 200, 320, 200},   {640, 320, true, 640, 480, 640, 480},
        {800, 320, false, 800, 600, 320, 200},  {640, 800, false, 640, 480, 640, 480},
        {320, 640, false, 320, 200, 320, 200},  {800, 640, false, 800, 600, 640, 480},
        {123, 456, false, 640, 480, 640, 480},
    };
    for (const auto& c : cases) {
        useSizes(c.mode, c.buffer, c.locked);
        ASSERT_TRUE(openScreen());
        EXPECT_EQ(geometry.screenWidth, c.sw) << c.mode << "/" << c.buffer;
        EXPECT_EQ(geometry.screenHeight, c.sh);
        EXPECT_EQ(geometry.bufferWidth, c.bw);
        EXPECT_EQ(geometry.bufferHeight, c.bh);
        closeScreen();
    }
}

TEST_F(ScreenTest, NoVideoKeepsThePreviousSizesAndSetsNoMode) {
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    closeScreen();
    // With no video the second open succeeds but keeps the first open's sizes, sets no mode
    // (SetMode stays at the first call) and presents nothing.
    settings.noVideo = true;
    useSizes(800, 800, true);
    EXPECT_TRUE(openScreen());
    EXPECT_EQ(geometry.screenWidth, 320);
    EXPECT_EQ(geometry.bufferHeight, 200);
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::SetMode), 1);
    std::vector<uint8_t> pixels = image(5);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(display.presentedFrames(), 0);
}

TEST_F(ScreenTest, SmallBufferIsCentredOnLargerScreens) {
    // The buffer is placed at half the spare space: (800 - 320) / 2 = 240 and (600 - 200) / 2 =
    // 200, and on 640x480 it is 160 and 140. Everything around it stays 0 after a single clear of
    // the surface.
    const struct {
        int32_t mode, column, row;
    } cases[] = {{800, 240, 200}, {640, 160, 140}};
    for (const auto& c : cases) {
        // Padding is set before openScreen so the surfaces are made with the wider pitch.
        screenSurfaces().setPitchPadding(24);
        useSizes(c.mode, 320, false);
        ASSERT_TRUE(openScreen());
        std::vector<uint8_t> pixels = image(7);
        presentFrame(pixels.data(), false);
        EXPECT_EQ(shown(c.column, c.row), 7);
        EXPECT_EQ(shown(c.column + 319, c.row + 199), 7);
        EXPECT_EQ(shown(c.column - 1, c.row), 0);
        EXPECT_EQ(shown(c.column, c.row - 1), 0);
        EXPECT_EQ(shown(c.column + 320, c.row + 199), 0);
        EXPECT_EQ(shown(c.column, c.row + 200), 0);
        EXPECT_EQ(shown(0, 0), 0);
        EXPECT_EQ(screenStats().surfaceClears, 1);
        closeScreen();
        resetScreenState();
    }
}

// Equal screen and buffer sizes with a pitch equal to the width let the whole image go in one
// block copy, and with nothing around it no clear is needed.
TEST_F(ScreenTest, EqualSizesWithPlainPitchCopyOneBlockWithoutClearing) {
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    std::vector<uint8_t> pixels = image(3);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(screenStats().blockCopies, 1);
    EXPECT_EQ(screenStats().rowCopies, 0);
    EXPECT_EQ(screenStats().surfaceClears, 0);
    EXPECT_EQ(shown(319, 199), 3);
}

TEST_F(ScreenTest, PaddedPitchAndFlippedFramesCopyRowByRow) {
    for (int32_t padding : {0, 16}) {
        screenSurfaces().setPitchPadding(padding);
        useSizes(320, 320, true);
        ASSERT_TRUE(openScreen());
        std::vector<uint8_t> pixels = image(0);
        // Each row's first pixel holds its row number, so the checks tell which row landed where.
        for (int32_t y = 0; y < 200; ++y) pixels[static_cast<size_t>(y) * 320] = static_cast<uint8_t>(y);
        presentFrame(pixels.data(), true);
        EXPECT_EQ(shown(0, 0), 199) << "the last row is shown at the top";
        EXPECT_EQ(shown(0, 199), 0);
        EXPECT_EQ(shown(0, 1), 198);
        presentFrame(pixels.data(), false);
        EXPECT_EQ(shown(0, 0), 0);
        EXPECT_EQ(shown(0, 199), 199);
        // Flipped frames go row by row; the unflipped present is one block only when the pitch has
        // no padding.
        EXPECT_EQ(screenStats().blockCopies, padding == 0 ? 1 : 0);
        resetScreenState();
    }
}

TEST_F(ScreenTest, StatusLineShowsStartTextThenRateOncePerSecond) {
    settings.textOnScreen = true;
    settings.frameRateLimit = 0;
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    engine.statusFlame = 3;
    engine.statusWave = 12;
    engine.statusDisplay = 0;
    std::vector<uint8_t> pixels = image(1);
    const uint32_t start = 5000;
    for (int32_t k = 0; k < 60; ++k) {
        // Integer division spreads 60 presents from 5000 to 6000 ms, the last exactly one second
        // after the first, and that present replaces the start text.
        clock.set(start + static_cast<uint32_t>(k * 1000 / 59));
        setPaletteRange(0, 255);
        presentFrame(pixels.data(), false);
        if (k < 59) {
            EXPECT_EQ(statusText(), "Lumivex98 0.6a - *** fps") << k;
        }
    }
    // The rate counts the 60 presents of that second; PE255 follows the range queued with
    // setPaletteRange(0, 255), and a text context is taken on every present.
    EXPECT_EQ(statusText(), "Lumivex98 0.6a -  60 fps: F 3 W 12 D 0 PE255");
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::TextContext), 60);

    // The text stays until another second has passed.
    engine.statusFlame = 4;
    clock.set(start + 1500);
    presentFrame(pixels.data(), false);
    // At 6500 ms only half a second has passed since the text changed at 6000, so the flame value
    // of 4 does not show yet.
    EXPECT_EQ(statusText(), "Lumivex98 0.6a -  60 fps: F 3 W 12 D 0 PE255");
    clock.set(start + 2000);
    presentFrame(pixels.data(), false);
    // At 7000 ms a second has passed: two presents since then, the new flame value, and PE-1 with
    // no range queued.
    EXPECT_EQ(statusText(), "Lumivex98 0.6a -   2 fps: F 4 W 12 D 0 PE-1");
}

TEST_F(ScreenTest, StatusLineIsSkippedWithoutTextContext) {
    settings.textOnScreen = true;
    useSizes(320, 320, true);
    // The failing text context does not stop the frame: it is still copied and presented.
    screenSurfaces().failOn(SurfaceStep::TextContext);
    ASSERT_TRUE(openScreen());
    std::vector<uint8_t> pixels = image(9);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(display.presentedFrames(), 1);
    EXPECT_EQ(shown(0, 0), 9);
}

TEST_F(ScreenTest, PacingKeepsAFixedScheduleAndForgivesLongDelays) {
    settings.frameRateLimit = 16;
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    std::vector<uint8_t> pixels = image(2);
    auto presentAfter = [&](uint32_t workMs) {
        clock.advance(workMs);
        uint64_t before = clock.totalSlept();
        presentFrame(pixels.data(), false);
        // Returns only the sleep taken inside this one present.
        return clock.totalSlept() - before;
    };
    // With a 16 ms limit, no work sleeps 16 and 5 ms of work leaves 11. At 20 ms the frame is 4
    // late, so it does not sleep and the next slot is 4 ms nearer, leaving 12. After 200 ms the
    // schedule restarts from that frame rather than catching up, so later frames sleep the full
    // 16.
    EXPECT_EQ(presentAfter(0), 16u) << "an early frame sleeps to its slot";
    EXPECT_EQ(presentAfter(5), 11u);
    EXPECT_EQ(presentAfter(20), 0u) << "slightly late: no sleep";
    EXPECT_EQ(presentAfter(0), 12u) << "and the next sleeps less, keeping the schedule";
    EXPECT_EQ(presentAfter(200), 0u) << "a 200 ms frame is not slept after";
    EXPECT_EQ(presentAfter(0), 16u) << "the schedule moved: no catch-up burst";
    EXPECT_EQ(presentAfter(0), 16u);

    settings.frameRateLimit = 0;
    // A limit of 0 turns pacing off.
    EXPECT_EQ(presentAfter(0), 0u);
}

TEST_F(ScreenTest, PaletteQueuedRangeIsUploadedOnceAtTheNextPresent) {
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    resources.outputPalette[3 * 255] = 200;
    resources.outputPalette[3 * 255 + 2] = 100;
    // The range 250 to 255 is queued and sent in one SetEntries call at the next present, with
    // entry 255's red and blue taken from the output palette.
    setPaletteRange(250, 255);
    std::vector<uint8_t> pixels = image(0);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::SetEntries), 1);
    EXPECT_EQ(screenSurfaces().shownPalette()[3 * 255], 200);
    EXPECT_EQ(screenSurfaces().shownPalette()[3 * 255 + 2], 100);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::SetEntries), 1) << "nothing pending: no upload";
}

struct OpenFailure {
    SurfaceStep op;
    bool result;        // what openScreen reports
    bool unavailable;   // nothing is presented afterwards
    bool quitRequested; // the main window was destroyed
};

class ScreenOpenFailureTest : public ScreenTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(ScreenOpenFailureTest, FailsTheWayTheOutputHandlesIt) {
    const OpenFailure& f = GetParam();
    useSizes(320, 320, true);
    screenSurfaces().failOn(f.op);
    EXPECT_EQ(openScreen(), f.result);
    EXPECT_EQ(outputUnavailable(), f.unavailable);
    EXPECT_EQ(quitPosted(), f.quitRequested);
    // The failure is cleared before presenting, so whether a frame shows depends only on how the
    // open left the output.
    screenSurfaces().failOn(f.op, false);
    std::vector<uint8_t> pixels = image(4);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(display.presentedFrames(), f.unavailable ? 0 : 1);
    // The second close must release nothing more.
    closeScreen();
    closeScreen();
    // A failed acquire took nothing; after any later step the display is given back once.
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::Release), f.op == SurfaceStep::Acquire ? 0 : 1);
    EXPECT_FALSE(display.isOpen());
}

// A failing acquire or mode fails the open, makes the output unavailable and posts a quit; a
// palette failure fails the open yet frames still show; a lock failure lets the open succeed.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, ScreenOpenFailureTest,
    ::testing::Values(OpenFailure{SurfaceStep::Acquire, false, true, true},
                      OpenFailure{SurfaceStep::SetMode, false, true, true},
                      OpenFailure{SurfaceStep::Palette, false, false, false},
                      OpenFailure{SurfaceStep::Lock, true, false, false}));

// The surfaces are tried as SurfacesTwoBackFast, then SurfacesOneBackFast, then SurfacesOneBack.
// The last is tried only after both fast steps fail, and when it fails too the open gives the mode
// back, closes the display and posts a quit.
TEST_F(ScreenTest, SurfacesFallBackInThreeSteps) {
    const struct {
        std::vector<SurfaceStep> failing;
        bool opens;
        int32_t backBuffers;
    } cases[] = {
        {{}, true, 2},
        {{SurfaceStep::SurfacesTwoBackFast}, true, 1},
        {{SurfaceStep::SurfacesTwoBackFast, SurfaceStep::SurfacesOneBackFast}, true, 1},
        {{SurfaceStep::SurfacesTwoBackFast, SurfaceStep::SurfacesOneBackFast, SurfaceStep::SurfacesOneBack}, false, 0},
    };
    for (const auto& c : cases) {
        ScreenSurfaces& fresh = screenSurfaces();
        for (SurfaceStep op : c.failing) fresh.failOn(op);
        useSizes(320, 320, true);
        EXPECT_EQ(openScreen(), c.opens);
        EXPECT_EQ(fresh.calls(SurfaceStep::SurfacesOneBack), c.failing.size() >= 2 ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(fresh.backBufferCount(), c.backBuffers);
        } else {
            EXPECT_FALSE(fresh.modeSet()) << "the desktop mode is given back";
            EXPECT_FALSE(display.isOpen());
            EXPECT_TRUE(quitPosted());
        }
        closeScreen();
        resetScreenState();
    }
}

TEST_F(ScreenTest, PaletteFailureKeepsPresentingWithoutUploads) {
    ScreenSurfaces& surfaces = screenSurfaces();
    surfaces.failOn(SurfaceStep::Palette);
    useSizes(320, 320, true);
    resources.outputPalette[3 * 6] = 250;
    // A palette failure makes openScreen report false, yet presents go on with no upload, so entry
    // 6 stays black on screen and close still releases once.
    EXPECT_FALSE(openScreen());
    std::vector<uint8_t> pixels = image(6);
    setPaletteRange(0, 255);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(display.presentedFrames(), 1);
    EXPECT_EQ(surfaces.calls(SurfaceStep::SetEntries), 0);
    EXPECT_EQ(surfaces.shownPalette()[3 * 6], 0) << "without a palette the frame shows black";
    closeScreen();
    EXPECT_EQ(surfaces.calls(SurfaceStep::Release), 1);
}

TEST_F(ScreenTest, LockFailureSkipsTheWholeFrame) {
    settings.frameRateLimit = 16;
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    screenSurfaces().failOn(SurfaceStep::Lock);
    setPaletteRange(0, 255);
    std::vector<uint8_t> pixels = image(6);
    // A failed lock skips the frame before any presenting, pacing or palette upload: nothing is
    // shown, there is no sleep despite the 16 ms limit, and the queued range is not sent.
    presentFrame(pixels.data(), false);
    EXPECT_EQ(display.presentedFrames(), 0);
    EXPECT_EQ(clock.totalSlept(), 0u);
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::SetEntries), 0);
}

TEST_F(ScreenTest, LostSurfaceIsRestoredAndItsFrameSkipped) {
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    std::vector<uint8_t> pixels = image(8);
    // A queued SurfaceLost flip makes the present restore once and drop this frame.
    screenSurfaces().queueFlipResult(FlipResult::SurfaceLost);
    presentFrame(pixels.data(), false);
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::Restore), 1);
    EXPECT_EQ(display.presentedFrames(), 0);

    screenSurfaces().queueFlipResult(FlipResult::StillDrawing);
    screenSurfaces().queueFlipResult(FlipResult::StillDrawing);
    int32_t flipsBefore = screenSurfaces().calls(SurfaceStep::Flip);
    presentFrame(pixels.data(), false);
    // Two StillDrawing results and then a normal flip make three flips, and the frame shows.
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::Flip) - flipsBefore, 3) << "a surface still drawing is flipped again";
    EXPECT_EQ(display.presentedFrames(), 1);
    EXPECT_EQ(shown(5, 5), 8);
}

// What the display reports about a frame it could not show: a lost one is restored and the
// next frame shows; a closed one loses its frames until it is back.
TEST_F(ScreenTest, FramesTheDisplayCannotShowAreLost) {
    const struct {
        DisplayState state;
        int32_t restores;
    } cases[] = {{DisplayState::Lost, 1}, {DisplayState::Closed, 0}};
    for (const auto& c : cases) {
        useSizes(320, 320, true);
        ASSERT_TRUE(openScreen());
        std::vector<uint8_t> first = image(8), second = image(9);
        presentFrame(first.data(), false);
        const int64_t shownBefore = display.presentedFrames();
        display.report(c.state);
        presentFrame(second.data(), false);
        EXPECT_EQ(display.presentedFrames(), shownBefore) << static_cast<int>(c.state);
        // Only a lost display is restored; a closed one is just waited out.
        EXPECT_EQ(screenSurfaces().calls(SurfaceStep::Restore), c.restores);
        EXPECT_EQ(shown(5, 5), 8) << "the frame before stays on show";
        display.report(DisplayState::Shown);
        presentFrame(second.data(), false);
        EXPECT_EQ(display.presentedFrames(), shownBefore + 1);
        EXPECT_EQ(shown(5, 5), 9);
        // The second case expects no restores, so the first case's count must not carry over into
        // it.
        resetScreenState();
    }
}

TEST_F(ScreenTest, ClosingTwiceReleasesTheDisplayOnce) {
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    closeScreen();
    closeScreen();
    EXPECT_EQ(screenSurfaces().calls(SurfaceStep::Release), 1);
    EXPECT_FALSE(screenSurfaces().modeSet()) << "the desktop mode is given back";
}

TEST_F(ScreenTest, OpenClearsTheSurfaceAndShowsIt) {
    // Padding 8 checks that the clear covers every row up to the last visible pixel.
    screenSurfaces().setPitchPadding(8);
    useSizes(640, 640, true);
    ASSERT_TRUE(openScreen());
    EXPECT_EQ(shown(0, 0), 0);
    EXPECT_EQ(shown(639, 479), 0);
    EXPECT_EQ(display.presentedFrames(), 0) << "the clearing flip shows no frame";
}

// With the 3D view on, the buffer becomes 256x256 and the screen 640 wide, the 8-bit mode is not
// set, and frames go to the 3D device's swap. When the display's next open fails, openScreen still
// succeeds by clearing the setting and using the 8-bit output.
TEST_F(ScreenTest, The3dViewTakesOverTheOutputAndFallsBackWhenItCannotOpen) {
    settings.use3dRenderer = true;
    useSizes(320, 320, true);
    ASSERT_TRUE(openScreen());
    EXPECT_TRUE(settings.use3dRenderer);
    EXPECT_EQ(geometry.bufferWidth, 256);
    EXPECT_EQ(geometry.bufferHeight, 256);
    EXPECT_EQ(geometry.screenWidth, 640);
    EXPECT_FALSE(screenSurfaces().modeSet()) << "the 8-bit display is left alone";
    EXPECT_FALSE(outputUnavailable());
    std::vector<uint8_t> picture(256 * 256, 0);
    presentFrame(picture.data(), false);
    EXPECT_EQ(device3d.swappedFrames(), 1);
    EXPECT_EQ(display.presentedFrames(), 0);
    closeScreen();
    EXPECT_FALSE(device3d.isOpen());

    display.failNextOpen();
    useSizes(320, 320, true);
    EXPECT_TRUE(openScreen());
    EXPECT_FALSE(settings.use3dRenderer) << "the setting is cleared";
    EXPECT_TRUE(screenSurfaces().modeSet()) << "and the 8-bit output is used";
    EXPECT_EQ(geometry.bufferWidth, 320);
}

}  // namespace
}  // namespace lv::test
