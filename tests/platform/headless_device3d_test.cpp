// The headless 3D device: open failures, swapped frames kept and observed, nothing drawn
// while closed, and window changes.
#include "platform/headless/headless_device3d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lv {
namespace {

// Builds a vertex at (x, y), with both coordinates shifted by kSubpixelSnapBias, depth 0.5 and
// only red set; every triangle in these tests is drawn with corners shifted this way.
Vertex3d snapped(float x, float y, float red) {
    return {x + kSubpixelSnapBias, y + kSubpixelSnapBias, 0.5f, red, 0, 0};
}

// Frames are packed RGB rows of kScreen3dWidth pixels at three bytes each, so red of (x, y) sits
// at byte (y * width + x) * 3. The size_t cast keeps the row product out of int32_t arithmetic.
uint8_t redAt(const std::vector<uint8_t>& frame, int32_t x, int32_t y) {
    return frame[(static_cast<size_t>(y) * kScreen3dWidth + x) * 3];
}

TEST(HeadlessDevice3d, AnInjectedOpenFailureHoldsNothingAndDrawsNothing) {
    HeadlessDevice3d device;
    // From here every open fails until failOpen(false) is called.
    device.failOpen();
    EXPECT_FALSE(device.open());
    EXPECT_FALSE(device.isOpen());
    // Drawing on a device that never opened must be ignored: the swap below fails and no frame is
    // kept.
    device.clear(9, 9, 9);
    device.drawTriangle(snapped(0, 0, 200), snapped(100, 0, 200), snapped(0, 100, 200));
    EXPECT_FALSE(device.swap());
    EXPECT_EQ(device.swappedFrames(), 0);
    EXPECT_TRUE(device.lastFrame().empty());

    device.failOpen(false);
    EXPECT_TRUE(device.open());
    EXPECT_TRUE(device.open()) << "opening an open device changes nothing";
    // The count takes in the failed attempt and both successful calls, including the repeat on an
    // already open device.
    EXPECT_EQ(device.openCalls(), 3);
}

TEST(HeadlessDevice3d, SwappedFramesAreKeptCountedAndObserved) {
    HeadlessDevice3d device;
    std::vector<int64_t> numbers;
    std::vector<uint8_t> observed;
    // Copies kScreen3dBytes bytes from frame.rgb, so the frame seen last by the observer can be
    // compared with lastFrame afterwards.
    device.setSwapObserver([&](const SwappedFrame3d& frame) {
        numbers.push_back(frame.number);
        EXPECT_EQ(frame.width, kScreen3dWidth);
        EXPECT_EQ(frame.height, kScreen3dHeight);
        observed.assign(frame.rgb, frame.rgb + kScreen3dBytes);
    });
    ASSERT_TRUE(device.open());
    device.clear(0, 0, 0);
    // Coordinates with the snap bias: the triangle covers the upper-left 100 x 100 half.
    device.drawTriangle(snapped(0, 0, 200), snapped(100, 0, 200), snapped(0, 100, 200));
    device.drawPoint({600.5f, 400.5f, 1.0f, 50, 0, 0});
    EXPECT_TRUE(device.swap());
    device.clear(7, 7, 7);
    EXPECT_TRUE(device.swap());

    EXPECT_EQ(device.swappedFrames(), 2);
    // Frame numbers start at 1 and go up by one with each swap.
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(device.lastFrame(), observed);
    // Red is 7, not 0, so lastFrame holds the second frame, which had only the clear.
    EXPECT_EQ(redAt(device.lastFrame(), 0, 0), 7);

    device.clear(0, 0, 0);
    device.drawTriangle(snapped(0, 0, 200), snapped(100, 0, 200), snapped(0, 100, 200));
    device.drawPoint({600.5f, 400.5f, 1.0f, 50, 0, 0});
    device.swap();
    // Pixel (10, 10) is deep inside the triangle and column 98 of row 0 is still inside it near
    // the slanted edge, while column 100 lies past its right corner. The point at (600.5, 400.5)
    // colours pixel (600, 400).
    EXPECT_EQ(redAt(device.lastFrame(), 10, 10), 200);
    EXPECT_EQ(redAt(device.lastFrame(), 98, 0), 200);
    EXPECT_EQ(redAt(device.lastFrame(), 100, 0), 0);
    EXPECT_EQ(redAt(device.lastFrame(), 600, 400), 50);

    device.close();
    EXPECT_FALSE(device.isOpen());
    // A failed swap after close is not counted: the total stays at the three earlier swaps.
    EXPECT_FALSE(device.swap());
    EXPECT_EQ(device.swappedFrames(), 3);
    EXPECT_EQ(redAt(device.lastFrame(), 10, 10), 200) << "the last frame outlives the close";
}

TEST(HeadlessDevice3d, WindowChangesFollowTheDeviceAndCanFail) {
    HeadlessDevice3d device;
    EXPECT_TRUE(device.windowChanged(WindowChange::Move)) << "nothing to follow while closed";
    // A change made while closed is accepted but not counted.
    EXPECT_EQ(device.windowChangeCalls(), 0);
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(device.windowChanged(WindowChange::Resize));
    // From here windowChanged returns false, yet the change is still recorded and counted.
    device.failWindowChanges();
    EXPECT_FALSE(device.windowChanged(WindowChange::Deactivate));
    EXPECT_EQ(device.lastWindowChange(), WindowChange::Deactivate);
    EXPECT_EQ(device.windowChangeCalls(), 2);
}

}  // namespace
}  // namespace lv
