// The 3D device over a display with no screen: open failures, swapped frames shown and
// observed, nothing drawn while closed, and window changes.
#include "platform/soft3d/raster_device3d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless_display.h"

namespace lv {
namespace {

// Corners are passed exactly as given, with no bias added; the raster device snaps them itself.
Vertex3d corner(float x, float y, float red) {
    return {x, y, 0.5f, red, 0, 0};
}

uint8_t redAt(const std::vector<uint8_t>& frame, int32_t x, int32_t y) {
    return frame[(static_cast<size_t>(y) * kScreen3dWidth + x) * 3];
}

class RasterDevice3dTest : public ::testing::Test {
  protected:
    // Declared before the device, so the display is built first and destroyed after the device
    // that holds it.
    HeadlessDisplay display;
    RasterDevice3d device{display};
};

TEST_F(RasterDevice3dTest, ADisplayThatWillNotOpenHoldsNothingAndDrawsNothing) {
    display.failOpen();
    EXPECT_FALSE(device.open());
    EXPECT_FALSE(device.isOpen());
    device.clear(9, 9, 9);
    device.drawTriangle(corner(0, 0, 200), corner(100, 0, 200), corner(0, 100, 200));
    EXPECT_FALSE(device.swap());
    EXPECT_EQ(device.swappedFrames(), 0);
    EXPECT_TRUE(display.lastRgbFrame().empty());

    display.failOpen(false);
    EXPECT_TRUE(device.open());
    EXPECT_TRUE(device.open()) << "opening an open device changes nothing";
    // Only two opens reach the display, the failed one and the first success; opening an open
    // device does not call it again.
    EXPECT_EQ(display.openCalls(), 2);
    // Opening sizes the display to the fixed 3D screen.
    EXPECT_EQ(display.width(), kScreen3dWidth);
    EXPECT_EQ(display.height(), kScreen3dHeight);
    device.close();
    EXPECT_FALSE(display.isOpen()) << "closing gives the display back";
}

TEST_F(RasterDevice3dTest, SwappedFramesAreShownCountedAndObserved) {
    std::vector<int64_t> numbers;
    std::vector<uint8_t> observed;
    display.setFrameObserver({{}, [&](const PresentedRgbFrame& frame) {
                                  numbers.push_back(frame.number);
                                  EXPECT_EQ(frame.width, kScreen3dWidth);
                                  EXPECT_EQ(frame.height, kScreen3dHeight);
                                  observed.assign(frame.rgb, frame.rgb + kScreen3dBytes);
                              }});
    ASSERT_TRUE(device.open());
    device.clear(0, 0, 0);
    // The triangle covers the upper-left 100 x 100 half.
    device.drawTriangle(corner(0, 0, 200), corner(100, 0, 200), corner(0, 100, 200));
    device.drawPoint({600.5f, 400.5f, 1.0f, 50, 0, 0});
    EXPECT_TRUE(device.swap());
    device.clear(7, 7, 7);
    EXPECT_TRUE(device.swap());

    EXPECT_EQ(device.swappedFrames(), 2);
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(display.lastRgbFrame(), observed);
    EXPECT_EQ(redAt(display.lastRgbFrame(), 0, 0), 7);

    device.clear(0, 0, 0);
    device.drawTriangle(corner(0, 0, 200), corner(100, 0, 200), corner(0, 100, 200));
    device.drawPoint({600.5f, 400.5f, 1.0f, 50, 0, 0});
    device.swap();
    EXPECT_EQ(redAt(display.lastRgbFrame(), 10, 10), 200);
    EXPECT_EQ(redAt(display.lastRgbFrame(), 98, 0), 200);
    EXPECT_EQ(redAt(display.lastRgbFrame(), 100, 0), 0);
    EXPECT_EQ(redAt(display.lastRgbFrame(), 600, 400), 50);

    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.swap());
    EXPECT_EQ(device.swappedFrames(), 3);
    EXPECT_EQ(redAt(display.lastRgbFrame(), 10, 10), 200) << "the last frame outlives the close";
}

// Triangle corners are snapped to the nearest 1/16 pixel, a tie going to the even sixteenth:
// a left edge at 10.53 lands on 10.5 (column 10's centre, drawn), at 10.54 on 10.5625.
TEST_F(RasterDevice3dTest, TriangleCornersAreSnappedToTheSixteenthPixelGrid) {
    const struct {
        float left;
        int32_t firstColumn;
    } cases[] = {{10.03f, 10}, {10.53f, 10}, {10.54f, 11}, {10.53125f, 10}, {10.59375f, 11}};
    ASSERT_TRUE(device.open());
    for (const auto& c : cases) {
        device.clear(0, 0, 0);
        device.drawTriangle(corner(c.left, 20, 200), corner(50, 20, 200), corner(c.left, 40, 200));
        ASSERT_TRUE(device.swap());
        // Row 21's centre, at y 21.5, lies between the triangle's top at 20 and bottom at 40.
        EXPECT_EQ(redAt(display.lastRgbFrame(), c.firstColumn - 1, 21), 0) << c.left;
        EXPECT_EQ(redAt(display.lastRgbFrame(), c.firstColumn, 21), 200) << c.left;
    }
}

// Triangles from an index list: the device's own form snaps its corners as drawTriangle does,
// and draws nothing while closed; the seam's plain form, which devices without one of their own
// keep, hands each triangle to drawTriangle in order and leaves out those with an index that
// names no vertex.
TEST_F(RasterDevice3dTest, TrianglesFromAnIndexListAreDrawnAsOneAtATime) {
    const Vertex3d vertices[] = {corner(10.53f, 20, 200), corner(50, 20, 90), corner(10.53f, 40, 30),
                                 corner(50.6f, 40, 250)};
    // With four vertices, index 4 names none, so the third triangle is left out and the frame must
    // match drawing the first two by hand.
    const int32_t indices[] = {0, 1, 2, 1, 3, 2, 0, 4, 1};
    // This first call comes before open.
    device.drawTriangles(vertices, 4, indices, 3);  // closed: nothing, and nothing breaks
    ASSERT_TRUE(device.open());
    device.clear(0, 0, 0);
    device.drawTriangles(vertices, 4, indices, 3);
    ASSERT_TRUE(device.swap());
    const std::vector<uint8_t> together = display.lastRgbFrame();
    device.clear(0, 0, 0);
    device.drawTriangle(vertices[0], vertices[1], vertices[2]);
    device.drawTriangle(vertices[1], vertices[3], vertices[2]);
    ASSERT_TRUE(device.swap());
    EXPECT_EQ(together, display.lastRgbFrame());
    EXPECT_EQ(redAt(together, 9, 21), 0);
    EXPECT_GT(redAt(together, 10, 21), 0) << "the corner at 10.53 was snapped to 10.5, on column 10's centre";

    // Recording overrides drawTriangle but not drawTriangles, so the call below runs Device3d's
    // own form and the recorded reds show which triangles it passed on, in what order.
    struct Recording : Device3d {
        bool open() override { return true; }
        void close() override {}
        bool isOpen() const override { return true; }
        void clear(uint8_t, uint8_t, uint8_t) override {}
        void drawPoint(const Vertex3d&) override {}
        void drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) override {
            reds.insert(reds.end(), {a.red, b.red, c.red});
        }
        bool swap() override { return true; }
        bool windowChanged(WindowChange) override { return true; }
        std::vector<float> reds;
    } recording;
    const int32_t withBad[] = {0, 1, 2, -1, 0, 1, 3, 2, 1, 2, 4, 0};
    // Of the four triangles, (0,1,2) and (3,2,1) are drawn, while (-1,0,1) and (2,4,0) are left
    // out, which gives reds 200, 90, 30, then 250, 30, 90.
    recording.drawTriangles(vertices, 4, withBad, 4);
    EXPECT_EQ(recording.reds, (std::vector<float>{200, 90, 30, 250, 30, 90}));
}

TEST_F(RasterDevice3dTest, FramesTheDisplayCannotShowStillCount) {
    ASSERT_TRUE(device.open());
    // A lost display turns down the frame: the swap fails but is still counted, and nothing is
    // presented.
    display.report(DisplayState::Lost);
    device.clear(1, 2, 3);
    EXPECT_FALSE(device.swap());
    EXPECT_EQ(device.swappedFrames(), 1);
    EXPECT_EQ(display.presentedRgbFrames(), 0);
    display.report(DisplayState::Shown);
    // Once the display is shown again, the next swap presents the frame.
    EXPECT_TRUE(device.swap()) << "the next swap tries again";
    EXPECT_EQ(display.presentedRgbFrames(), 1);
}

TEST_F(RasterDevice3dTest, WindowChangesFailOnlyWhenTheDisplayClosed) {
    display.report(DisplayState::Closed);
    // A closed display is not treated as a failure before the device has opened.
    EXPECT_TRUE(device.windowChanged(WindowChange::Move)) << "nothing to follow while closed";
    display.report(DisplayState::Shown);
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(device.windowChanged(WindowChange::Resize));
    display.report(DisplayState::Lost);
    EXPECT_TRUE(device.windowChanged(WindowChange::Activate)) << "a lost picture comes back";
    display.report(DisplayState::Closed);
    // A display closed while the device is open is the one case in which a window change fails.
    EXPECT_FALSE(device.windowChanged(WindowChange::Deactivate));
}

}  // namespace
}  // namespace lv
