/*
 * Tests the oscilloscope rows of waveTable and the clipped span helpers they draw with. Each test
 * sizes the area with setArea, puts samples into sound.frame (1024 interleaved left/right pairs),
 * runs one row and compares written() or the raw buffer with what it expects. SilentCase and
 * expectedPixels describe a row's picture on a silent frame as whole rows, whole columns and dots.
 * referenceSpikes and referenceTrace redraw the spike and connected-trace rows span by span, so
 * whole buffers can be compared. Some rows keep counters in effects.waves between calls, so tests
 * reset WaveState when they need a first call.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "effects/wave_test_fixture.h"

namespace lv::test {
namespace {

class WaveScopeTest : public WaveTest {};

// 28 rows with handlers, of which rows 0 to 22 are enabled, then a null, disabled terminator named
// <BAD>. Names can repeat: Dot VS is both row 17 and row 24.
TEST_F(WaveScopeTest, TableHas28NamedRowsAndAnEmptyTerminator) {
    const char* names[28] = {"Dot HS",     "Dot HL",     "Line VW",    "Spike S",   "Spike L",
                             "Line HS",    "Line HL",    "Dot VL",     "Spike",     "Walking",
                             "Falling",    "Lissa",      "Line VS",    "Line VL",   "Line X",
                             "Lightning1", "Lightning2", "Dot VS",     "FireFlies", "Rings of Fire",
                             "Spirograph", "Fire works", "Space warp", "Fenn",      "Dot VS",
                             "Rediv 1",    "Rediv 2",    "Orin Test"};
    for (int32_t row = 0; row < 28; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(waveTable[row].name, names[row]);
        EXPECT_NE(waveTable[row].handler, nullptr);
        EXPECT_EQ(waveTable[row].enabled, row < 23);
    }
    EXPECT_EQ(waveTable[28].handler, nullptr);
    EXPECT_FALSE(waveTable[28].enabled);
    EXPECT_STREQ(waveTable[28].name, "<BAD>");
}

// On a 20x10 area the span ends may come in either order and both are drawn. Each end and the
// fixed coordinate are clamped into the area, so a fixed 25 becomes column 19 and -1 becomes row
// 0. Only the low byte of 0x1F3 is stored.
TEST_F(WaveScopeTest, SpansClampBothEndsAndTheFixedCoordinate) {
    setArea(20, 10);
    struct Case {
        bool vertical;
        int32_t a, b, fixed;
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        {true, 3, 5, 4, {{4, 3}, {4, 4}, {4, 5}}},
        {true, 5, 3, 4, {{4, 3}, {4, 4}, {4, 5}}},
        {true, -7, 1, 25, {{19, 0}, {19, 1}}},
        {true, 12, 8, -3, {{0, 8}, {0, 9}}},
        {true, 10, 10, 2, {{2, 9}}},
        {false, 18, 30, 12, {{18, 9}, {19, 9}}},
        {false, 1, -4, -1, {{0, 0}, {1, 0}}},
        {false, 6, 6, 5, {{6, 5}}},
    };
    for (const Case& c : cases) {
        clearArea();
        if (c.vertical) {
            drawVerticalSpan(c.a, c.b, c.fixed, 0x1F3);
        } else {
            drawHorizontalSpan(c.a, c.b, c.fixed, 0x1F3);
        }
        EXPECT_EQ(written(), c.expected)
            << c.vertical << " " << c.a << " " << c.b << " " << c.fixed;
        for (const Pixel& p : c.expected) EXPECT_EQ(pixel(p.first, p.second), 0xF3);
    }
    EXPECT_TRUE(guardIntact());
}

// What a wave draws on a silent frame: whole rows, whole columns or single dots.
struct SilentCase {
    // Row of waveTable under test.
    int32_t row;
    std::function<std::vector<int32_t>(int32_t, int32_t)> fullRows;     // of (W, H)
    std::function<std::vector<int32_t>(int32_t, int32_t)> fullColumns;  // of (W, H)
    // Single points, also of (W, H), for rows that draw dots only.
    std::function<std::vector<Pixel>(int32_t, int32_t)> dots;
    int32_t colour;  // under colour scheme 2, where entry v is v
};

// Collects rows, columns and dots in a set, so pixels where they cross count once, then sorts by y
// and then x to match the order of written().
std::vector<Pixel> expectedPixels(const SilentCase& c, int32_t w, int32_t h) {
    std::set<Pixel> pixels;
    if (c.fullRows) {
        for (int32_t y : c.fullRows(w, h)) {
            for (int32_t x = 0; x < w; ++x) pixels.emplace(x, y);
        }
    }
    if (c.fullColumns) {
        for (int32_t x : c.fullColumns(w, h)) {
            for (int32_t y = 0; y < h; ++y) pixels.emplace(x, y);
        }
    }
    if (c.dots) {
        for (const Pixel& p : c.dots(w, h)) pixels.insert(p);
    }
    std::vector<Pixel> sorted(pixels.begin(), pixels.end());
    std::sort(sorted.begin(), sorted.end(), [](const Pixel& a, const Pixel& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return sorted;
}

// On silence each listed row draws flat: the horizontal rows a full row at a fixed depth, the
// vertical rows one or two full columns, Lissa a single dot and the Lightning rows two straight
// columns, while Spike S and Spike L draw nothing. Scheme 2 makes the expected colour equal the
// map index.
TEST_F(WaveScopeTest, SilentFrameDrawsFlatTracesAndStraightLines) {
    using Sizes = std::vector<int32_t>;
    const SilentCase cases[] = {
        {0, [](int32_t, int32_t h) { return Sizes{h - 52}; }, nullptr, nullptr, 128},
        {1, [](int32_t, int32_t h) { return Sizes{h - 84}; }, nullptr, nullptr, 128},
        {3, nullptr, nullptr, nullptr, 0},
        {4, nullptr, nullptr, nullptr, 0},
        {8, [](int32_t, int32_t h) { return Sizes{h - 1}; }, nullptr, nullptr, 0},
        {5, [](int32_t, int32_t h) { return Sizes{h - 32}; }, nullptr, nullptr, 128},
        {2, nullptr,
         [](int32_t w, int32_t) {
             return Sizes{w / 2 - 32, w / 2 + 32};
         },
         nullptr, 128},
        {17, nullptr,
         [](int32_t w, int32_t) {
             return Sizes{w / 2 - 32, w / 2 + 32};
         },
         nullptr, 128},
        {7, nullptr, [](int32_t w, int32_t) { return Sizes{w / 2 - 64}; }, nullptr, 128},
        {11, nullptr, nullptr,
         [](int32_t w, int32_t h) {
             // At 160x100 this is (128 + 40) mod 160 = 8 across and (128 + 25 + 100) mod 100 = 53
             // down.
             return std::vector<Pixel>{{(128 + w / 2 - w / 4) % w, (128 + h / 2 - h / 4 + h) % h}};
         },
         128},
        {15, nullptr,
         [](int32_t w, int32_t) {
             // Thirds of the width, for example 213 and 426 at 640.
             return Sizes{w / 3, (2 * w) / 3};
         },
         nullptr, 255},
        {16, nullptr,
         [](int32_t w, int32_t) {
             return Sizes{w / 3, (2 * w) / 3};
         },
         nullptr, 255},
    };
    const Pixel sizes[] = {{640, 480}, {800, 300}, {160, 100}};
    engine.colourScheme = 2;
    for (const Pixel& size : sizes) {
        for (const SilentCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.row) + " at " + std::to_string(size.first) + "x" +
                         std::to_string(size.second));
            setArea(size.first, size.second);
            // Fresh wave state, so rows with counters draw as on their first call.
            effects.waves = WaveState{};
            runRow(c.row);
            const std::vector<Pixel> got = written();
            EXPECT_EQ(got, expectedPixels(c, size.first, size.second));
            for (const Pixel& p : got) ASSERT_EQ(pixel(p.first, p.second), c.colour);
            EXPECT_TRUE(guardIntact());
        }
    }
}

// Line HS puts sample 255 at row H - 255 / 4 = H - 63. Samples 0 and 3 both map to H - 0 = H,
// which is clamped to H - 1.
TEST_F(WaveScopeTest, LineHsFullScaleSamplesReachRowHMinus63AndClampAtTheBottom) {
    setArea(640, 480);
    const int32_t h = height();
    setAll(255, 255);
    runRow(5);
    // Column 0 joins the start value 128 (row H - 32) to the first sample; the rest are dots.
    std::vector<Pixel> expected;
    for (int32_t x = 0; x < width(); ++x) expected.emplace_back(x, h - 63);
    for (int32_t y = h - 62; y <= h - 32; ++y) expected.emplace_back(0, y);
    std::vector<Pixel> got = written();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);

    for (uint8_t low : {0, 3}) {
        clearArea();
        setAll(low, low);
        runRow(5);
        got = written();
        expected.clear();
        for (int32_t x = 0; x < width(); ++x) expected.emplace_back(x, h - 1);
        // Column 0 runs from H - 32 down to the clamped bottom row, which the loop above already
        // adds.
        for (int32_t y = h - 32; y < h - 1; ++y) expected.emplace_back(0, y);
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << int(low);
        EXPECT_TRUE(guardIntact());
    }
}

// Every case fits row = H - 84 - (s - 128) / 2, with H added when the result is negative. 128
// gives 16, 161 gives 0, 162 gives -1, which becomes 99, and 255 gives 16 - 63 = -47, which
// becomes 53. There is one dot per column.
TEST_F(WaveScopeTest, DotHlOnTheSmallestAreaWrapsHighValuesToTheBottom) {
    setArea(160, 100);
    const struct {
        uint8_t sample;
        int32_t row;
    } cases[] = {{128, 16}, {161, 0}, {162, 99}, {200, 80}, {255, 53}};
    for (const auto& c : cases) {
        clearArea();
        setAll(c.sample, c.sample);
        runRow(1);
        const std::vector<Pixel> got = written();
        ASSERT_FALSE(got.empty());
        for (const Pixel& p : got) ASSERT_EQ(p.second, c.row) << int(c.sample);
        EXPECT_EQ(static_cast<int32_t>(got.size()), width()) << int(c.sample);
    }
    EXPECT_TRUE(guardIntact());
}

TEST_F(WaveScopeTest, SpikeLOnTheSmallestAreaWrapsTallSpikesIntoTheArea) {
    setArea(160, 100);
    // One full-scale left sample: a = 128, pixels j = 1 to 127 above the bottom edge; those
    // above row 0 come back at the bottom of the same column.
    sound.frame[2 * 0] = 0;
    runRow(4);
    std::vector<Pixel> expected;
    for (int32_t y = 0; y < 100; ++y) expected.emplace_back(0, y);
    EXPECT_EQ(written(), expected);
    EXPECT_TRUE(guardIntact());

    // A spike of 64 on the right channel stays in the lower rows of column W / 2.
    clearArea();
    setSilence();
    sound.frame[2 * 0 + 1] = 192;
    runRow(4);
    expected.clear();
    // Spike pixels j = 1 to 63 above the bottom edge are rows 37 to 99.
    for (int32_t y = 100 - 63; y < 100; ++y) expected.emplace_back(80, y);
    EXPECT_EQ(written(), expected);
}

// At width 160, where half the width is under 128, samples fold back: 128 goes to column 16, 200
// to 60 and 255 to 33. At width 640, 255 goes to 193 and 0 to 320. Each call draws one dot in
// every one of the 100 rows.
TEST_F(WaveScopeTest, DotVlFoldsSamplesWhenHalfTheWidthIs127OrLess) {
    const struct {
        int32_t w;
        uint8_t sample;
        int32_t column;
    } cases[] = {{160, 128, 16}, {160, 200, 60}, {160, 255, 33}, {640, 255, 193}, {640, 0, 320}};
    for (const auto& c : cases) {
        setArea(c.w, 100);
        setAll(c.sample, c.sample);
        runRow(7);
        const std::vector<Pixel> got = written();
        ASSERT_EQ(static_cast<int32_t>(got.size()), 100);
        for (const Pixel& p : got) ASSERT_EQ(p.first, c.column) << c.w << " " << int(c.sample);
        EXPECT_TRUE(guardIntact());
    }
}

// Each call at 320x200 draws two adjacent full rows, r and r + 1. r advances by one from 1 to 197,
// then the next three calls give 0, 1 and 2.
TEST_F(WaveScopeTest, FallingRunsDownRows1To197Then0AtHeight200) {
    setArea(320, 200);
    setAll(255, 0);
    std::vector<int32_t> rows;
    for (int32_t call = 0; call < 200; ++call) {
        clearArea();
        runRow(10);
        const std::vector<Pixel> got = written();
        ASSERT_EQ(static_cast<int32_t>(got.size()), 2 * 320);
        const int32_t r = got.front().second;
        EXPECT_EQ(got.back().second, r + 1);
        rows.push_back(r);
    }
    std::vector<int32_t> expected;
    for (int32_t r = 1; r <= 197; ++r) expected.push_back(r);
    expected.insert(expected.end(), {0, 1, 2});
    EXPECT_EQ(rows, expected);
}

// walkingColumn starts at 129 and advances one per call. Traces are drawn 32 columns either side
// of it, the right one clamped to W - 1. The call after it reaches 319 leaves it at 0.
TEST_F(WaveScopeTest, WalkingStartsAtColumn129AndWrapsAtTheRightEdge) {
    setArea(320, 200);
    runRow(9);
    std::set<int32_t> columns;
    for (const Pixel& p : written()) columns.insert(p.first);
    EXPECT_EQ(columns, (std::set<int32_t>{129 - 32, 129 + 32}));

    clearArea();
    runRow(9);
    columns.clear();
    for (const Pixel& p : written()) columns.insert(p.first);
    EXPECT_EQ(columns, (std::set<int32_t>{130 - 32, 130 + 32}));

    // Near the right edge the right trace is clamped into the last column.
    effects.waves.scope.walkingColumn = 318;
    clearArea();
    runRow(9);
    columns.clear();
    for (const Pixel& p : written()) columns.insert(p.first);
    EXPECT_EQ(columns, (std::set<int32_t>{319 - 32, 319}));
    runRow(9);
    EXPECT_EQ(effects.waves.scope.walkingColumn, 0);
    EXPECT_TRUE(guardIntact());
}

TEST_F(WaveScopeTest, DotHsMiddleTraceStepsEvery15Calls) {
    setArea(640, 480);
    // Left silent, right at 0: left and middle traces on different rows, middle at sample 64.
    setAll(128, 0);
    // The middle trace for sample 64 sits on row 480 - 16 - 20 = 444.
    const int32_t middleRow = 480 - 64 / 4 - 20;
    std::vector<int32_t> firstColumns;
    for (int32_t call = 1; call <= 46; ++call) {
        clearArea();
        runRow(0);
        // -1 marks a call with no middle-trace pixel, which would fail the checks below.
        int32_t first = -1;
        for (const Pixel& p : written()) {
            if (p.second == middleRow) {
                first = p.first;
                break;
            }
        }
        firstColumns.push_back(first);
    }
    // Middle trace starts at column (0 + 320) / 2 + phase + 2; phase = (calls / 15) mod 3.
    EXPECT_EQ(firstColumns[0], 162);   // call 1
    EXPECT_EQ(firstColumns[13], 162);  // call 14
    EXPECT_EQ(firstColumns[14], 163);  // call 15
    EXPECT_EQ(firstColumns[29], 164);  // call 30
    EXPECT_EQ(firstColumns[45], 162);  // call 46
}

// Lightning1 on 160x100 with a full-scale left channel. The left bolt leaves the area on the left,
// its pixels there are drawn at column 0, and every bolt pixel has colour 255.
TEST_F(WaveScopeTest, LightningBoltWanderingPastTheLeftEdgeIsDrawnAtColumn0) {
    setArea(160, 100);
    setAll(0, 128);  // left bolt steps -7 every pair from column 53
    runRow(15);
    int32_t leftmost = width();
    for (const Pixel& p : written()) {
        leftmost = std::min(leftmost, p.first);
        EXPECT_EQ(pixel(p.first, p.second), 255);
    }
    EXPECT_EQ(leftmost, 0);
    // The last rows hold only the clamped left bolt at column 0 and the straight right bolt.
    for (int32_t x = 1; x < width(); ++x) {
        // Column 106 holds the right bolt, which stays straight because the right channel is
        // silent.
        if (x != (2 * 160) / 3) {
            EXPECT_EQ(pixel(x, 99), 7) << x;
        }
    }
    EXPECT_EQ(pixel(0, 99), 255);
    EXPECT_TRUE(guardIntact());
}

// The spike and connected-trace waves paint from the last span backwards; their picture must
// be the one of drawing every span and spike in order, exactly as the waves define them.
void referenceSpikes(bool halved, bool perPair) {
    const int32_t w = geometry.workWidth;
    const int32_t h = geometry.workHeight;
    const int32_t* colours = effects.colourMaps[engine.colourScheme];
    auto spike = [&](int32_t x, int32_t a) {
        // j runs from 1 to a - 1, so a spike of height 0 or 1 draws nothing.
        for (int32_t j = 1; j < a; ++j) {
            // Pixels above row 0 wrap to the bottom by adding H, and a pixel still negative after
            // that is skipped.
            const int32_t y = h - j < 0 ? h - j + h : h - j;
            // The colour is indexed by the spike height a, not by the sample.
            if (y >= 0) engine.workBuffer[y * w + x] = static_cast<uint8_t>(colours[a]);
        }
    };
    auto height = [&](int32_t sample) {
        return halved ? std::abs(128 - sample) / 2 : std::abs(128 - sample);
    };
    if (perPair) {
        for (int32_t i = 0; i < 1024; ++i) {
            // Pair i maps to column i * W / 1024 / 2 in the left half and (i * W / 1024 + W) / 2
            // in the right. At W = 160, pair 512 goes to columns 40 and 120.
            spike(i * w / 1024 / 2, height(sound.frame[2 * i]));
            spike((i * w / 1024 + w) / 2, height(sound.frame[2 * i + 1]));
        }
        return;
    }
    for (int32_t i = 0; i < 1024; ++i) spike(i * w / 1024 / 2, height(sound.frame[2 * i]));
    for (int32_t i = 0; i < 1024; ++i) spike((i * w / 1024 + w) / 2, height(sound.frame[2 * i + 1]));
}

// Joins each sample to the one before it with a vertical span. Row 5 spans H - s / 4 to H - p / 4
// with p = s. Row 6 spans H - s / 2 to H - p with p = s / 2. Row 8 spans H - |128 - s| to H - p
// with p = |128 - s|. p starts at 128, or at 0 for row 8, and carries over from the left channel
// into the right.
void referenceTrace(int32_t row) {
    const int32_t w = geometry.workWidth;
    const int32_t h = geometry.workHeight;
    const int32_t* colours = effects.colourMaps[engine.colourScheme];
    int32_t p = row == 8 ? 0 : 128;
    for (int32_t channel = 0; channel < 2; ++channel) {
        for (int32_t i = 0; i < 1024; ++i) {
            const int32_t s = sound.frame[2 * i + channel];
            const int32_t column = channel == 0 ? i * w / 1024 / 2 : (i * w / 1024 + w) / 2;
            if (row == 5) {
                // Rows 5 and 6 index the colour by the raw sample, row 8 by the height.
                drawVerticalSpan(h - s / 4, h - p / 4, column, colours[s]);
                p = s;
            } else if (row == 6) {
                drawVerticalSpan(h - s / 2, h - p, column, colours[s]);
                p = s / 2;
            } else {
                const int32_t a = std::abs(128 - s);
                drawVerticalSpan(h - a, h - p, column, colours[a]);
                p = a;
            }
        }
    }
}

// Compares whole buffers between each wave and its reference at several sizes, odd ones such as
// 161x131 and 333x127 included, over six noise frames with colour schemes 0 to 5.
TEST_F(WaveScopeTest, SpikeAndTraceWavesMatchDrawingEachSpanInOrder) {
    const Pixel sizes[] = {{800, 600}, {160, 100}, {320, 200}, {161, 131}, {333, 127}};
    const struct {
        int32_t row;
        std::function<void()> reference;
    } waves[] = {
        {3, [] { referenceSpikes(true, true); }}, {4, [] { referenceSpikes(false, false); }},
        {5, [] { referenceTrace(5); }},           {6, [] { referenceTrace(6); }},
        {8, [] { referenceTrace(8); }},
    };
    for (const Pixel& size : sizes) {
        for (int32_t frame = 0; frame < 6; ++frame) {
            // Noise of growing range, so both overlapping and tall spans occur.
            const int32_t range = 16 + frame * 48;
            for (int32_t i = 0; i < 2048; ++i) {
                sound.frame[i] =
                    static_cast<uint8_t>(std::clamp(128 + rnd() % (2 * range + 1) - range, 0, 255));
            }
            engine.colourScheme = frame;
            for (const auto& wave : waves) {
                // The test relies on setArea here and clearArea below leaving the same contents,
                // so the reference and the wave start from the same buffer.
                setArea(size.first, size.second);
                wave.reference();
                // The reference picture has to be copied out before clearArea wipes the buffer.
                const std::vector<uint8_t> expected(engine.workBuffer,
                                                    engine.workBuffer + width() * height());
                clearArea();
                runRow(wave.row);
                const std::vector<uint8_t> got(engine.workBuffer,
                                               engine.workBuffer + width() * height());
                ASSERT_EQ(got, expected) << "row " << wave.row << " at " << size.first << "x"
                                         << size.second << ", frame " << frame;
                EXPECT_TRUE(guardIntact());
            }
        }
    }
}

}  // namespace
}  // namespace lv::test
