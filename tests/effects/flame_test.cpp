/*
 * Checks the flame kernels in flameTable through a headless fixture. Each test sizes a work buffer
 * with useArea, fills it, calls one row's handler through run and reads pixels back with at. The
 * fixture owns the pixel vector and points engine.workBuffer at it, so size and buffer must always
 * be set together before a handler runs. The tests cover the table layout, decay of uniform and
 * single-pixel input, which bottom rows and edge pixels each kernel writes or clears, how far the
 * fast kernels carry brightness in one call, and areas that are too small or have no buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/flames.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

// Number of named flames; flameTable[kRows] is the terminator row checked in the first test.
constexpr int32_t kRows = 13;

// Rows of the flame table by kernel.
constexpr int32_t kSlowLeft = 0, kLeftFast = 2, kUpSlow = 3, kUpSubtle = 4, kUpFast = 5, kRightSlow = 6,
                  kRightFast = 8, kWater = 9, kSkyline = 11, kWeird = 12;

// Every test starts from a zeroed 160x100 area of 16000 pixels unless it calls useArea itself.
class FlameTest : public HeadlessTest {
protected:
    // The base SetUp must run first; the default area is set after it.
    void SetUp() override {
        HeadlessTest::SetUp();
        useArea(160, 100);
    }

    // A buffer the size of the work area, which starts it.
    void useArea(int32_t w, int32_t h, uint8_t fill = 0) {
        // Buffer and work sizes are kept equal, so at() can use workWidth as the row stride.
        geometry.bufferWidth = geometry.workWidth = w;
        geometry.bufferHeight = geometry.workHeight = h;
        // assign may reallocate the vector, so workBuffer has to be repointed after every call,
        // which the next line does.
        buffer.assign(static_cast<size_t>(w) * h, fill);
        engine.workBuffer = buffer.data();
    }
    // row must be below kRows, because the terminator's handler is null.
    void run(int32_t row) { flameTable[row].handler(); }
    // Row-major index with no bounds check, so callers must keep x and y inside the area.
    uint8_t& at(int32_t x, int32_t y) { return buffer[static_cast<size_t>(y) * geometry.workWidth + x]; }

    std::vector<uint8_t> buffer;
};

// The table holds 13 named, enabled rows with handlers, then a terminator with a null handler,
// enabled false and the name <BAD>, where loops over the table can stop.
TEST_F(FlameTest, TableListsThirteenEnabledFlamesThenTheTerminator) {
    const char* names[kRows] = {"Slow Left",  "Left Subtle",  "Left Fast",  "Up Slow", "Up Subtle",
                                "Up Fast",    "Right Slow",   "Right Subtle", "Right Fast", "Water",
                                "Water Subtle", "Skyline",    "Weird"};
    for (int32_t row = 0; row < kRows; ++row) {
        EXPECT_STREQ(flameTable[row].name, names[row]);
        EXPECT_TRUE(flameTable[row].enabled) << names[row];
        EXPECT_NE(flameTable[row].handler, nullptr) << names[row];
    }
    EXPECT_EQ(flameTable[kRows].handler, nullptr);
    EXPECT_FALSE(flameTable[kRows].enabled);
    EXPECT_STREQ(flameTable[kRows].name, "<BAD>");
    // The "Subtle" twins run the same kernel as the row before them.
    EXPECT_EQ(flameTable[1].handler, flameTable[0].handler);
    EXPECT_EQ(flameTable[7].handler, flameTable[6].handler);
    EXPECT_EQ(flameTable[10].handler, flameTable[9].handler);
}

// Kernels write in place, so the buffer is zeroed again before each row.
TEST_F(FlameTest, AllZeroAreaStaysZero) {
    for (int32_t row = 0; row < kRows; ++row) {
        std::fill(buffer.begin(), buffer.end(), 0);
        run(row);
        for (size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << flameTable[row].name << " at " << i;
    }
}

// A single 255 at (80, 50) ends as 62 in the three pixels touching it from the row above and in
// the pixel two rows above; every other pixel, the source included, ends at 0.
TEST_F(FlameTest, UpSlowSpreadsASinglePixelIntoFourAbove) {
    const int32_t w = geometry.workWidth;
    // Flat index of (80, 50) in the 160-wide area.
    const int32_t j = 50 * w + 80;
    buffer[j] = 255;
    run(kUpSlow);
    std::vector<uint8_t> expected(buffer.size(), 0);
    for (int32_t i : {j - w - 1, j - w, j - w + 1, j - 2 * w}) expected[static_cast<size_t>(i)] = 62;
    EXPECT_EQ(buffer, expected);
}

// A uniform area away from the cleared rows and the rows that read them.
TEST_F(FlameTest, UniformAreaDecaysByOneStep) {
    // Each case gives a kernel, its fill and the value every interior pixel must hold after one
    // call. For example, Up Subtle turns 255 into 126, Weird turns 255 into 127, and a fill of 1
    // decays to 0.
    const struct {
        int32_t row;
        uint8_t fill;
        uint8_t interior;
    } cases[] = {
        {kUpSlow, 255, 254}, {kUpSubtle, 255, 126}, {kWeird, 255, 127}, {kWeird, 1, 0},
        {kSlowLeft, 255, 254}, {kSkyline, 255, 254}, {kUpSlow, 1, 0},
    };
    for (const auto& c : cases) {
        std::fill(buffer.begin(), buffer.end(), c.fill);
        run(c.row);
        // Stops six rows above the bottom, where the cleared rows and the rows that read them
        // differ from the interior.
        for (int32_t y = 0; y < geometry.workHeight - 6; ++y) {
            for (int32_t x = 0; x < geometry.workWidth; ++x) {
                if (x == 0 && y == 0 && c.row == kWeird) continue;  // not written
                ASSERT_EQ(at(x, y), c.interior) << flameTable[c.row].name << " fill " << int{c.fill} << " at " << x
                                                << "," << y;
            }
        }
    }
}

// After a uniform fill of 200, checks the two bottom rows per kernel. Most kernels zero rows H-2
// and H-1 except the last pixel. Water and Water Subtle put 199 in row H-2. Weird leaves both rows
// alone.
TEST_F(FlameTest, BottomRowsAfterEachFlame) {
    const int32_t w = geometry.workWidth;
    const int32_t h = geometry.workHeight;
    for (int32_t row = 0; row < kRows; ++row) {
        SCOPED_TRACE(flameTable[row].name);
        std::fill(buffer.begin(), buffer.end(), 200);
        run(row);
        if (row == kWeird) {
            // No clear, and the pass ends before row H - 2.
            for (int32_t x = 0; x < w; ++x) ASSERT_EQ(at(x, h - 2), 200);
            for (int32_t x = 0; x < w; ++x) ASSERT_EQ(at(x, h - 1), 200);
            // Weird's pass reaches row H-3, and with a fill of 200 its last pixel holds 100.
            EXPECT_EQ(at(w - 1, h - 3), 100);
            continue;
        }
        EXPECT_EQ(at(w - 1, h - 1), 200) << "the last pixel keeps its value";
        if (row == kWater || row == kWater + 1) {
            // Row H-1 is written only at its first pixel, from rows H-3 and H-2 (still 200).
            EXPECT_EQ(at(0, h - 1), 199);
            for (int32_t x = 1; x < w - 1; ++x) ASSERT_EQ(at(x, h - 1), 0) << x;
            // Row H-2 holds the second pass's values, its cleared last pixel included.
            for (int32_t x = 0; x < w; ++x) ASSERT_EQ(at(x, h - 2), 199) << x;
            continue;
        }
        for (int32_t x = 0; x < w; ++x) ASSERT_EQ(at(x, h - 2), 0) << x;
        for (int32_t x = 0; x < w - 1; ++x) ASSERT_EQ(at(x, h - 1), 0) << x;
    }
}

// For these six rows, a marker in pixel 0 survives while pixel 1 changes from 255, so their writes
// begin at index 1.
TEST_F(FlameTest, PixelZeroIsNeverWrittenByFastRightSlowAndWeird) {
    for (int32_t row : {kLeftFast, kUpFast, kRightSlow, kRightSlow + 1, kRightFast, kWeird}) {
        std::fill(buffer.begin(), buffer.end(), 255);
        buffer[0] = 77;
        run(row);
        EXPECT_EQ(buffer[0], 77) << flameTable[row].name;
        EXPECT_NE(buffer[1], 255) << flameTable[row].name << " does write pixel 1";
    }
}

// The block covers columns 40 to 119 and rows H-10 to H-4. The three fast kernels must carry it
// more than ten rows up in a single call.
TEST_F(FlameTest, FastFlamesCarryABrightBlockUpInOneFrame) {
    const int32_t w = geometry.workWidth;
    const int32_t h = geometry.workHeight;
    auto brightBlock = [&] {
        std::fill(buffer.begin(), buffer.end(), 0);
        for (int32_t y = h - 10; y <= h - 4; ++y) {
            for (int32_t x = 40; x < 120; ++x) at(x, y) = 255;
        }
    };
    for (int32_t row : {kUpFast, kLeftFast, kRightFast}) {
        brightBlock();
        run(row);
        // Inside the block each row adds its own 255 to three times the new row below:
        // 62, 109, 144, 170, 190, 205, 216; above it the rows fade: 161, 119, 88 ...
        EXPECT_EQ(at(80, h - 4), 62) << flameTable[row].name;
        EXPECT_EQ(at(80, h - 10), 216) << flameTable[row].name;
        EXPECT_EQ(at(80, h - 11), 161) << flameTable[row].name;
        EXPECT_NE(at(80, h - 20), 0) << flameTable[row].name << " reaches ten rows above the block";
    }
    // Up Slow, run on the same block, leaves every row above H-12 at zero.
    brightBlock();
    run(kUpSlow);
    for (int32_t y = 0; y < h - 12; ++y) {
        for (int32_t x = 0; x < w; ++x) ASSERT_EQ(at(x, y), 0) << "Up Slow moves one row per frame";
    }
}

// With workBuffer null, a handler must return without touching memory. With a 1-pixel-wide area,
// the buffer filled with 9 must come out unchanged. The default area is restored before the next
// row.
TEST_F(FlameTest, TooSmallOrMissingAreaIsLeftAlone) {
    for (int32_t row = 0; row < kRows; ++row) {
        engine.workBuffer = nullptr;
        run(row);  // no buffer: nothing to do
        useArea(1, 100, 9);
        run(row);
        EXPECT_EQ(buffer, std::vector<uint8_t>(100, 9)) << flameTable[row].name;
        useArea(160, 100);
    }
}

}  // namespace
}  // namespace lv::test
