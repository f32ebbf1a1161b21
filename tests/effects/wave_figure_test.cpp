/*
 * Tests the drawing helpers and figure waves reached through WaveTest: the sine table and
 * wrappedSine, the clipped drawLine, channelLoudness, and the Fire Flies (18), Rings of Fire (19)
 * and Spirograph (20) rows. Each test sets the area with setArea, fills sound.frame with
 * setSilence, setAll or raw samples, runs a row with runRow and inspects written(), pixel() and
 * the wave's state in effects.waves. That state persists between calls, so tests that need a first
 * call assign WaveState{}, and guardIntact confirms nothing was written outside the area.
 */
#include <cmath>
#include <functional>
#include <string>

#include "effects/wave_test_fixture.h"

namespace lv::test {
namespace {

class WaveFigureTest : public WaveTest {};

// The table repeats every 160 entries across at least 640: 0 at indexes 0 and 80, 127 around 40
// and -127 around 120.
TEST_F(WaveFigureTest, SineTableHoldsFourPeriodsOf160) {
    EXPECT_EQ(effects.sineTable[0], 0);
    for (int32_t i = 38; i <= 42; ++i) EXPECT_EQ(effects.sineTable[i], 127) << i;
    EXPECT_EQ(effects.sineTable[80], 0);
    for (int32_t i = 118; i <= 122; ++i) EXPECT_EQ(effects.sineTable[i], -127) << i;
    for (int32_t i = 0; i + 160 < 640; ++i) ASSERT_EQ(effects.sineTable[i + 160], effects.sineTable[i]) << i;
}

// wrappedSine reduces any angle, negatives included, into 0..319 and divides the entry by 128. 360
// and -280 both reduce to 40, giving 127/128, and -1 reads entry 319.
TEST_F(WaveFigureTest, WrappedSineTakesAnyAngleModulo320) {
    EXPECT_DOUBLE_EQ(wrappedSine(40), 127 / 128.0);
    EXPECT_DOUBLE_EQ(wrappedSine(360), 127 / 128.0);
    EXPECT_DOUBLE_EQ(wrappedSine(-280), 127 / 128.0);
    EXPECT_DOUBLE_EQ(wrappedSine(-1), effects.sineTable[319] / 128.0);
    // The positive modulo ((a % 320) + 320) % 320 is needed because C++ % keeps the sign of a
    // negative left operand.
    EXPECT_DOUBLE_EQ(wrappedSine(-100000), effects.sineTable[((-100000 % 320) + 320) % 320] / 128.0);
    EXPECT_DOUBLE_EQ(wrappedSine(120), -127 / 128.0);
}

// drawLine on a 64x40 area starts at an end that lies inside and leaves out the other end point.
// It stops at the edge. A zero-length line, and a line with both ends outside, draw nothing, even
// when the second kind crosses the area.
TEST_F(WaveFigureTest, DrawLineWritesFromTheInsideEndAndStopsAtTheEdge) {
    setArea(64, 40);
    const int32_t w = width();
    const struct {
        int32_t x1, y1, x2, y2;
        std::vector<Pixel> expected;  // in row order
    } cases[] = {
        {5, 5, 5, 5, {}},
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {-5, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {-10, 20, w + 10, 20, {}},
        {w - 2, 7, w + 5, 7, {{w - 2, 7}, {w - 1, 7}}},
        {w, 3, w, 30, {}},
        {2, 2, 4, 6, {{2, 2}, {2, 3}, {3, 4}, {3, 5}}},
        {10, 39, 10, 45, {{10, 39}}},
    };
    for (const auto& c : cases) {
        clearArea();
        drawLine(c.x1, c.y1, c.x2, c.y2, 0x2C9);
        EXPECT_EQ(written(), c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        // Only the low byte 0xC9 of colour 0x2C9 is stored in the 8-bit buffer.
        for (const Pixel& p : c.expected) EXPECT_EQ(pixel(p.first, p.second), 0xC9);
    }
    EXPECT_TRUE(guardIntact());
}

// Sample pair 0 is left out of the sums. Each channel's root is truncated to an integer, and in
// every case here level equals (rmsL + rmsR) / 2, truncated: 63 gives 31 and 127 gives 63.
TEST_F(WaveFigureTest, LoudnessLeavesPairZeroOutAndTruncatesTheRoot) {
    struct Case {
        const char* what;
        std::function<void()> fill;
        int32_t rmsL, rmsR, level;
    };
    const Case cases[] = {
        {"silence", [] { setSilence(); }, 0, 0, 0},
        {"only pair 0",
         [] {
             setSilence();
             sound.frame[0] = 255;
             sound.frame[1] = 0;
         },
         0, 0, 0},
        // 1023 * 64^2 / 1024 = 4092, whose root truncates to 63.
        {"left at +64", [] { setAll(192, 128); }, 63, 0, 31},
        // 1023 * 128^2 / 1024 = 16368: root 127.9 -> 127.
        {"right at -128", [] { setAll(128, 0); }, 0, 127, 63},
        {"both full", [] { setAll(0, 0); }, 127, 127, 127},
    };
    for (const Case& c : cases) {
        c.fill();
        const ChannelLoudness loudness = channelLoudness();
        EXPECT_EQ(loudness.rmsL, c.rmsL) << c.what;
        EXPECT_EQ(loudness.rmsR, c.rmsR) << c.what;
        EXPECT_EQ(loudness.level, c.level) << c.what;
    }
}

// Starting from a fresh state at 640x480, the one dot drawn on silence sits 64 pixels right of and
// below the centre (320, 240), each stepped by -2.
TEST_F(WaveFigureTest, FireFliesStartsAtTheCentreAndWrapsItsSpots) {
    setArea(640, 480);
    runRow(18);  // silence: 128 mod 9 - 4 = -2 on every axis
    EXPECT_EQ(written(), (std::vector<Pixel>{{64 + 318, 64 + 238}}));

    // A spot at column 1 stepped by -4 (sample 0) comes back at the right edge.
    effects.waves.fireFlies.fxL = 1;
    effects.waves.fireFlies.fyR = 2;
    sound.frame[0] = 0;  // L_0: fxL -4
    sound.frame[3] = 9;  // R_1: fyR -4
    runRow(18);
    // 1 - 4 = -3 wraps to 640 - 3, and 2 - 4 = -2 wraps to 480 - 2. A spot that goes below zero
    // gets the width or height added.
    EXPECT_EQ(effects.waves.fireFlies.fxL, 640 - 3);
    EXPECT_EQ(effects.waves.fireFlies.fyR, 480 - 2);
    EXPECT_TRUE(guardIntact());
}

// Each listed size has at most 256 columns or at most 128 rows, and draws nothing even on noise.
// 257x129 is the smallest size here that draws.
TEST_F(WaveFigureTest, RingsOfFireDrawNothingOnNarrowOrLowAreas) {
    const Pixel sizes[] = {{256, 480}, {640, 128}, {160, 100}, {320, 100}, {160, 200}};
    for (const Pixel& size : sizes) {
        setArea(size.first, size.second);
        for (int32_t i = 0; i < 2048; ++i) sound.frame[i] = static_cast<uint8_t>(rnd());
        runRow(19);
        EXPECT_TRUE(written().empty()) << size.first << "x" << size.second;
    }
    setArea(257, 129);
    runRow(19);
    EXPECT_FALSE(written().empty());
    EXPECT_TRUE(guardIntact());
}

// From a fresh state on silence, every written pixel is 61 to 66 away from one of two centres and
// carries entry 0 of the next scheme's colour map.
TEST_F(WaveFigureTest, RingsOfFireOnSilenceDrawsTwoRingsOfRadius64InTheNextSchemesColour) {
    for (int32_t scheme = 0; scheme < 10; ++scheme) {
        SCOPED_TRACE(scheme);
        effects.waves = WaveState{};
        setArea(640, 480);
        engine.colourScheme = scheme;
        runRow(19);
        // The last scheme runs on into the first.
        const auto colour = static_cast<uint8_t>(effects.colourMaps[(scheme + 1) % 10][0]);
        // Offsets into the 256x256 square centred in the area: (192, 128) and (64, 128) inside it
        // become (384, 240) and (256, 240) at 640x480.
        const Pixel centres[2] = {{(640 - 256) / 2 + 192, (480 - 256) / 2 + 128},
                                  {(640 - 256) / 2 + 64, (480 - 256) / 2 + 128}};
        int32_t counts[2] = {0, 0};
        for (const Pixel& p : written()) {
            ASSERT_EQ(pixel(p.first, p.second), colour);
            bool onARing = false;
            for (int32_t c = 0; c < 2; ++c) {
                const double d =
                    std::hypot(p.first - centres[c].first, p.second - centres[c].second);
                if (d >= 61.0 && d <= 66.0) {
                    onARing = true;
                    ++counts[c];
                }
            }
            ASSERT_TRUE(onARing) << p.first << "," << p.second;
        }
        // One point per table step: 160 to a turn.
        EXPECT_GE(counts[0], 150);
        EXPECT_GE(counts[1], 150);
    }
}

// Returns the ring centres after running through a list of sizes. The first pair matches because
// switching to width 800 restarts the centres whatever came before. The second pair differs
// because the first run keeps width 640, so its drifted centres survive the height change, while
// the second run gets fresh centres when the width changes from 700 to 640.
TEST_F(WaveFigureTest, RingsOfFireRestartsItsCentresOnlyWhenTheWidthChanges) {
    auto centresAfter = [this](std::vector<Pixel> sizes) {
        effects.waves = WaveState{};
        for (const Pixel& size : sizes) {
            setArea(size.first, size.second);
            // The same non-silent samples every time, so the only difference between runs is the
            // list of sizes.
            for (int32_t i = 0; i < 2048; ++i) sound.frame[i] = static_cast<uint8_t>(100 + i % 50);
            runRow(19);
        }
        const RingsState& s = effects.waves.rings;
        return std::vector<int32_t>{s.cxL, s.cyL, s.cxR, s.cyR};
    };
    // A new width starts from fresh centres, whatever came before (the angle counters carry
    // on, so both runs make the same number of earlier calls).
    EXPECT_EQ(centresAfter({{640, 480}, {800, 480}}), centresAfter({{700, 480}, {800, 480}}));
    // A new height alone keeps the drifted centres.
    EXPECT_NE(centresAfter({{640, 480}, {640, 400}}), centresAfter({{700, 400}, {640, 400}}));
}

// Full-scale sound sets level 127 at once, and the first call picks a ratio in 2..9. On silence
// the level falls by 10 per call and stops at 0, so it goes from 7 to 0 rather than to -3.
TEST_F(WaveFigureTest, SpirographLevelFallsByAtMost10PerFrame) {
    setArea(640, 480);
    setAll(0, 0);  // level 127
    runRow(20);
    EXPECT_EQ(effects.waves.spirograph.level, 127);
    EXPECT_GE(effects.waves.spirograph.ratio, 2);
    EXPECT_LE(effects.waves.spirograph.ratio, 9);
    setSilence();
    std::vector<int32_t> levels;
    for (int32_t frame = 0; frame < 14; ++frame) {
        runRow(20);
        levels.push_back(effects.waves.spirograph.level);
    }
    EXPECT_EQ(levels,
              (std::vector<int32_t>{117, 107, 97, 87, 77, 67, 57, 47, 37, 27, 17, 7, 0, 0}));
    // A sudden rise is taken at once.
    setAll(192, 192);
    runRow(20);
    EXPECT_EQ(effects.waves.spirograph.level, 63);
}

// A stored level of 10 falls to 0 on silence and nothing is drawn. A loud frame draws again.
TEST_F(WaveFigureTest, SpirographDrawsNothingOnSilenceAfterTheLevelHasFallen) {
    setArea(640, 480);
    effects.waves.spirograph.level = 10;
    runRow(20);
    EXPECT_TRUE(written().empty());
    setAll(0, 255);
    runRow(20);
    EXPECT_FALSE(written().empty());
    EXPECT_TRUE(guardIntact());
}

}  // namespace
}  // namespace lv::test
