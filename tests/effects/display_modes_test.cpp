#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "effects/display_modes.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

struct Size {
    int32_t width;
    int32_t height;
};
constexpr Size kSizes[] = {{320, 200}, {640, 480}, {800, 600}};

enum Row { kUpwards, kDownwards, kSplitOut, kSplitIn, kKaleidescope, kTurned, kTurned2, kTurnedKaleidescope };

// Runs display handlers on the headless screen, with the buffer the size of the screen, and
// reads back what the screen shows.
class DisplayModeTest : public HeadlessTest {
protected:
    void open(Size size) {
        settings.videoMode = settings.bufferSize = size.width;
        settings.frameRateLimit = 0;
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(geometry.bufferWidth, size.width);
        work.assign(static_cast<size_t>(size.width) * size.height, 0);
        second.assign(work.size(), 0);
        engine.workBuffer = work.data();
        engine.secondBuffer = second.data();
    }
    // The work area of display row `row`, filled with noise.
    void fillWorkArea(int32_t row) {
        geometry.workWidth = geometry.bufferWidth / displayDivisors[row][0];
        geometry.workHeight = geometry.bufferHeight / displayDivisors[row][1];
        std::mt19937 random(static_cast<uint32_t>(row) + 7);
        for (auto& b : work) b = static_cast<uint8_t>(random());
    }
    void show(int32_t row) { displayTable[row].handler(); }
    uint8_t screen(int32_t x, int32_t y) const { return screenSurfaces().frontPixels()[y * screenSurfaces().pitch() + x]; }
    uint8_t workPixel(int32_t x, int32_t y) const { return work[static_cast<size_t>(y) * geometry.workWidth + x]; }
    int32_t fw() const { return geometry.bufferWidth; }
    int32_t fh() const { return geometry.bufferHeight; }

    std::vector<uint8_t> work;
    std::vector<uint8_t> second;
};

TEST_F(DisplayModeTest, TableListsEightModesWithTheirDivisorsThenTheTerminator) {
    const struct {
        const char* name;
        bool enabled;
        int32_t x, y;
    } rows[8] = {{"Upwards", true, 1, 1},          {"Downwards", true, 1, 1},         {"Hor. Split out", true, 1, 2},
                 {"Hor. Split in", true, 1, 2},    {"Kaleidescope", true, 2, 2},      {"90deg rot. mirror", false, 2, 1},
                 {"90deg rot. mirror 2", false, 2, 1}, {"90deg Kaleidescope", false, 2, 2}};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(displayTable[i].name, rows[i].name);
        EXPECT_EQ(displayTable[i].enabled, rows[i].enabled) << rows[i].name;
        EXPECT_NE(displayTable[i].handler, nullptr) << rows[i].name;
        EXPECT_EQ(displayDivisors[i][0], rows[i].x) << rows[i].name;
        EXPECT_EQ(displayDivisors[i][1], rows[i].y) << rows[i].name;
    }
    EXPECT_EQ(displayTable[8].handler, nullptr);
    EXPECT_FALSE(displayTable[8].enabled);
    EXPECT_STREQ(displayTable[8].name, "<BAD>");
}

TEST_F(DisplayModeTest, UpwardsShowsTheWorkBufferAndDownwardsShowsItFlipped) {
    for (Size size : kSizes) {
        open(size);
        for (int32_t row : {kUpwards, kDownwards}) {
            fillWorkArea(row);
            show(row);
            for (int32_t y = 0; y < fh(); ++y) {
                const int32_t from = row == kUpwards ? y : fh() - 1 - y;
                for (int32_t x = 0; x < fw(); ++x) {
                    ASSERT_EQ(screen(x, y), workPixel(x, from)) << displayTable[row].name << " at " << x << "," << y;
                }
            }
        }
        closeScreen();
    }
}

TEST_F(DisplayModeTest, SplitModesMirrorTheirRowsAboutTheCentre) {
    for (Size size : kSizes) {
        open(size);
        for (int32_t row : {kSplitOut, kSplitIn}) {
            SCOPED_TRACE(std::string(displayTable[row].name) + " at " + std::to_string(size.width));
            fillWorkArea(row);
            const std::vector<uint8_t> before = work;
            show(row);
            const int32_t h = geometry.workHeight;
            for (int32_t y = 0; y < fh(); ++y) {
                // Split out shows the work area upside down on top; Split in the right way up.
                const bool upright = (row == kSplitIn) == (y < h);
                const int32_t from = y < h ? (upright ? y : h - 1 - y) : (upright ? y - h : fh() - 1 - y);
                for (int32_t x = 0; x < fw(); ++x) {
                    ASSERT_EQ(screen(x, y), workPixel(x, from)) << x << "," << y;
                    if (y < h) {
                        ASSERT_EQ(screen(x, y), screen(x, fh() - 1 - y)) << x << "," << y;
                    }
                }
            }
            EXPECT_EQ(work, before) << "the work buffer is only read";
        }
        closeScreen();
    }
}

TEST_F(DisplayModeTest, KaleidescopeMirrorsTheTopLeftQuarterFourWays) {
    for (Size size : kSizes) {
        open(size);
        fillWorkArea(kKaleidescope);
        const std::vector<uint8_t> before = work;
        show(kKaleidescope);
        for (int32_t y = 0; y < fh(); ++y) {
            for (int32_t x = 0; x < fw(); ++x) {
                ASSERT_EQ(screen(x, y), screen(fw() - 1 - x, y)) << x << "," << y;
                ASSERT_EQ(screen(x, y), screen(x, fh() - 1 - y)) << x << "," << y;
            }
        }
        for (int32_t y = 0; y < geometry.workHeight; ++y) {
            for (int32_t x = 0; x < geometry.workWidth; ++x) ASSERT_EQ(screen(x, y), workPixel(x, y)) << x << "," << y;
        }
        EXPECT_EQ(work, before);
        closeScreen();
    }
}

// The 90-degree modes: each screen row comes from one work column and each screen column
// from one work row, mirrored like the other modes. Work pixels here are the column number
// (then the row number) plus one, so every pixel tells where it came from.
TEST_F(DisplayModeTest, TurnedModesShowWorkColumnsAsScreenRows) {
    for (Size size : kSizes) {
        open(size);
        for (int32_t row : {kTurned, kTurned2, kTurnedKaleidescope}) {
            SCOPED_TRACE(std::string(displayTable[row].name) + " at " + std::to_string(size.width));
            fillWorkArea(row);
            const int32_t w = geometry.workWidth;
            const int32_t h = geometry.workHeight;
            for (int32_t byRow = 0; byRow < 2; ++byRow) {
                for (int32_t y = 0; y < h; ++y) {
                    for (int32_t x = 0; x < w; ++x) {
                        work[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((byRow ? y : x) % 255 + 1);
                    }
                }
                show(row);
                for (int32_t y = 0; y < fh(); ++y) {
                    for (int32_t x = 0; x < fw(); ++x) {
                        const uint8_t v = screen(x, y);
                        ASSERT_NE(v, 0) << "every pixel is drawn";
                        // byRow 0: one work column per screen row; byRow 1: one work row per column.
                        ASSERT_EQ(v, byRow ? screen(x, 0) : screen(0, y)) << x << "," << y;
                        ASSERT_EQ(v, screen(fw() - 1 - x, y)) << x << "," << y;
                        if (row == kTurnedKaleidescope) {
                            ASSERT_EQ(v, screen(x, fh() - 1 - y)) << x << "," << y;
                        }
                    }
                }
                if (byRow == 0) {
                    // Work columns run down the screen from the top (to the centre in the
                    // 90-degree kaleidoscope), each shown at least once when they fit.
                    const int32_t shownRows = row == kTurnedKaleidescope ? fh() / 2 : fh();
                    EXPECT_EQ(screen(0, 0), 1);
                    int32_t previous = 0;
                    int32_t steps = 0;
                    for (int32_t y = 0; y < shownRows; ++y) {
                        const int32_t column = screen(0, y) - 1;
                        if (column != previous) ++steps;
                        previous = column;
                    }
                    EXPECT_EQ(steps, std::min(w, shownRows) - 1);
                } else {
                    // Work row 0 sits at the outer edges, or at the centre in the second mirror.
                    EXPECT_EQ(screen(row == kTurned2 ? fw() / 2 - 1 : 0, 0), 1);
                }
            }
        }
        closeScreen();
    }
}

// The same, pixel by pixel the plain way, on noise: screen column x (measured from the
// nearer side edge) shows a work row scaled from the half width onto the work height, from
// the edge outward or, in the second mirror, from the centre; screen row y (measured from
// the nearer edge in the 90-degree kaleidoscope) shows a work column scaled onto the width.
// Read from the second buffer, so odd sizes that no video mode has can be tried as well.
TEST_F(DisplayModeTest, TurnedModesMatchTheirPlainMapping) {
    const Size sizes[] = {{320, 200}, {640, 480}, {800, 600}, {333, 201}, {50, 35}, {17, 9}};
    for (Size size : sizes) {
        geometry.bufferWidth = size.width;
        geometry.bufferHeight = size.height;
        work.assign(static_cast<size_t>(size.width) * size.height, 0);
        second.assign(work.size(), 0);
        engine.workBuffer = work.data();
        engine.secondBuffer = second.data();
        for (int32_t row : {kTurned, kTurned2, kTurnedKaleidescope}) {
            SCOPED_TRACE(std::string(displayTable[row].name) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            fillWorkArea(row);
            show(row);
            const int32_t fw = size.width;
            const int32_t fh = size.height;
            const int32_t w = geometry.workWidth;
            const int32_t h = geometry.workHeight;
            const int32_t left = fw - fw / 2;
            const int32_t rows = row == kTurnedKaleidescope ? fh - fh / 2 : fh;
            for (int32_t y = 0; y < fh; ++y) {
                const int32_t column = (y < rows ? y : fh - 1 - y) * w / rows;
                for (int32_t x = 0; x < fw; ++x) {
                    const int32_t side = x < left ? x : fw - 1 - x;
                    const int32_t fromEdge = row == kTurned2 ? left - 1 - side : side;
                    ASSERT_EQ(second[static_cast<size_t>(y) * fw + x], workPixel(column, fromEdge * h / left))
                        << x << "," << y;
                }
            }
        }
    }
}

// Every handler, given any work area a buffer of that size can have, reads only the work
// area and writes only the second buffer. The buffers here are exactly that large, so the
// sanitizer build catches a stray access; the presented picture is the second buffer.
TEST_F(DisplayModeTest, EveryHandlerStaysInsideItsBuffersForEveryWorkArea) {
    const int32_t divisors[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    for (Size size : kSizes) {
        open(size);
        for (const auto& divisor : divisors) {
            geometry.workWidth = size.width / divisor[0];
            geometry.workHeight = size.height / divisor[1];
            std::vector<uint8_t> area(static_cast<size_t>(geometry.workWidth) * geometry.workHeight, 5);
            std::vector<uint8_t> out(static_cast<size_t>(size.width) * size.height, 0);
            engine.workBuffer = area.data();
            engine.secondBuffer = out.data();
            for (int32_t row = kSplitOut; row < 8; ++row) {
                std::fill(out.begin(), out.end(), 0);
                show(row);
                EXPECT_EQ(screen(0, 0), 5) << displayTable[row].name;
                EXPECT_EQ(area, std::vector<uint8_t>(area.size(), 5));
            }
        }
        closeScreen();
    }
}

TEST_F(DisplayModeTest, HandlersPresentOncePerCall) {
    open({320, 200});
    for (int32_t row = 0; row < 8; ++row) {
        fillWorkArea(row);
        const int64_t before = display.presentedFrames();
        show(row);
        EXPECT_EQ(display.presentedFrames(), before + 1) << displayTable[row].name;
    }
}

}  // namespace
}  // namespace lv::test
