// The output's surfaces on their own, over a display with no screen: what a flip hands to the
// display, the palette it shows, and lost surfaces.
#include "output/screen_surfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/headless/headless_display.h"

namespace lv {
namespace {

// Each test gets its own headless display and surfaces; the frame observer appends one entry per
// picture the display shows, so the vectors' sizes count the shown frames.
class ScreenSurfacesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The palette holds three bytes per entry, so 3 * index picks the red of the first pixel's
        // colour; the observer's second part is left empty.
        display.setFrameObserver({[this](const PresentedFrame& frame) {
                                      firstPixels.push_back(frame.pixels[0]);
                                      firstColour.push_back(frame.palette[3 * frame.pixels[0]]);
                                  },
                                  {}});
    }
    // Acquire, mode and surfaces come in this order; a failing ASSERT here returns from this
    // helper only, and the test goes on.
    void open(int32_t backBuffers = 1) {
        ASSERT_TRUE(surfaces.acquire(&display));
        ASSERT_TRUE(surfaces.setMode(32, 20));
        ASSERT_TRUE(surfaces.createSurfaces(backBuffers, false));
    }
    // Fills the back surface with one index and flips.
    FlipResult draw(uint8_t index, bool announce = true) {
        LockedSurface s;
        EXPECT_TRUE(surfaces.lock(s));
        // Rows are reached by pitch, which may exceed the width, so only the visible width of each
        // row is filled.
        for (int32_t y = 0; y < s.height; ++y) std::memset(s.pixels + y * s.pitch, index, static_cast<size_t>(s.width));
        surfaces.unlock();
        return surfaces.flip(announce);
    }

    HeadlessDisplay display;
    ScreenSurfaces surfaces;
    std::vector<uint8_t> firstPixels;  // the first pixel of each picture the display showed
    std::vector<uint8_t> firstColour;  // its red
};

TEST_F(ScreenSurfacesTest, AcquireNeedsADisplayAndReleaseClosesIt) {
    EXPECT_FALSE(surfaces.acquire(nullptr));
    EXPECT_FALSE(surfaces.setMode(32, 20)) << "no mode without a display";
    open();
    EXPECT_TRUE(display.isOpen());
    EXPECT_EQ(display.width(), 32);
    surfaces.release();
    EXPECT_FALSE(display.isOpen());
    EXPECT_FALSE(surfaces.acquired());
    LockedSurface s;
    EXPECT_FALSE(surfaces.lock(s)) << "nothing to draw into after the release";
}

TEST_F(ScreenSurfacesTest, FlipsShowTheBackSurfaceAndTheClearIsNotAFrame) {
    open(2);
    // A flip with announce false returns Ok yet hands the display no frame.
    EXPECT_EQ(draw(0, false), FlipResult::Ok);
    EXPECT_TRUE(firstPixels.empty()) << "the clear after the mode is set shows no frame";
    EXPECT_EQ(draw(5), FlipResult::Ok);
    EXPECT_EQ(draw(6), FlipResult::Ok);
    EXPECT_EQ(firstPixels, (std::vector<uint8_t>{5, 6}));
    EXPECT_EQ(surfaces.frontPixels()[0], 6);
    // With two back buffers the surfaces rotate, so after flipping 6 the back surface holds the
    // frame of 5 flipped before it.
    EXPECT_EQ(surfaces.backPixels()[0], 5) << "the new back surface holds an older frame";
}

TEST_F(ScreenSurfacesTest, PaletteChangesShowFromTheNextFlipAndBadRangesAreIgnored) {
    open();
    EXPECT_EQ(draw(3), FlipResult::Ok);
    PaletteEntry entries[256]{};
    entries[3] = {90, 0, 0, 0};
    ASSERT_TRUE(surfaces.createPalette(entries));
    const PaletteEntry red{200, 0, 0, 0};
    const struct {
        int32_t first, count;
        uint8_t shown;
    } cases[] = {{3, 1, 200}, {-1, 5, 90}, {250, 7, 90}, {3, 0, 90}, {0, 256, 200}};
    for (const auto& c : cases) {
        // At least one entry, so data() has something to point at when the count is 0.
        std::vector<PaletteEntry> changed(static_cast<size_t>(c.count > 0 ? c.count : 1), red);
        // Putting all 256 entries back first keeps one case's 200 from showing in the next.
        surfaces.setPaletteEntries(0, 256, entries);
        surfaces.setPaletteEntries(c.first, c.count, changed.data());
        EXPECT_EQ(draw(3), FlipResult::Ok);
        EXPECT_EQ(firstColour.back(), c.shown) << c.first << "+" << c.count;
        // Index 9 is entry 3's red, at three bytes per entry.
        EXPECT_EQ(surfaces.shownPalette()[9], c.shown);
    }
    EXPECT_EQ(firstColour.front(), 0) << "before the palette the display shows black";
}

TEST_F(ScreenSurfacesTest, LostSurfacesShowNothingUntilRestored) {
    open();
    display.report(DisplayState::Lost);
    EXPECT_EQ(draw(4), FlipResult::SurfaceLost);
    display.report(DisplayState::Shown);
    // Once lost, flips fail without reaching the display until restore succeeds, whatever the
    // display reports.
    EXPECT_EQ(draw(4), FlipResult::SurfaceLost) << "still lost: the display is not asked";
    surfaces.failOn(SurfaceStep::Restore);
    EXPECT_FALSE(surfaces.restore());
    EXPECT_EQ(draw(4), FlipResult::SurfaceLost);
    surfaces.failOn(SurfaceStep::Restore, false);
    EXPECT_TRUE(surfaces.restore());
    EXPECT_EQ(draw(4), FlipResult::Ok);
    EXPECT_EQ(firstPixels, (std::vector<uint8_t>{4}));

    display.report(DisplayState::Closed);
    // The frame of 7 is lost, and the front surface keeps the last frame shown.
    EXPECT_EQ(draw(7), FlipResult::Error) << "a display whose window went away loses the frame";
    EXPECT_EQ(surfaces.frontPixels()[0], 4);
}

}  // namespace
}  // namespace lv
