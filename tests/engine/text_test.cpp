/*
 * Checks drawText against a 320 × 200 work buffer owned by the fixture, and checks the 8 × 14 font
 * read through fontGlyph. The text tests cover scaling, colour masking, mirroring in other display
 * modes, input that draws nothing, blank glyphs and running off the right edge. useBuffer points
 * engine.workBuffer at the fixture's pixels, and TearDown clears that pointer. Tests read pixels
 * back with at(). The font tests check the table's header, letter rows, empty codes and
 * box-drawing joins, and a last test checks the silence message strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_internals.h"
#include "engine/text.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

// Each glyph row is one byte with bit 7 as the leftmost column, so column 0 tests bit 7 and column
// 7 tests bit 0.
bool fontBit(uint8_t code, int32_t row, int32_t col) {
    return ((fontGlyph(code)[row] >> (7 - col)) & 1) != 0;
}

// A 320 x 200 work buffer owned by the test, filled with a background value.
class TextTest : public HeadlessTest {
protected:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 200;
    static constexpr uint8_t kBackground = 7;

    void SetUp() override {
        HeadlessTest::SetUp();
        useBuffer(kWidth, kHeight);
    }
    void TearDown() override {
        // The pointer leads into pixels, which is destroyed with the fixture, so the engine is
        // left holding no pointer into freed memory.
        engine.workBuffer = nullptr;
        HeadlessTest::TearDown();
    }
    // Every pixel is reset to the background, both the buffer size and the work size are set, and
    // engine.workBuffer is pointed again after assign, because assign may move the storage.
    void useBuffer(int32_t width, int32_t height) {
        pixels.assign(static_cast<size_t>(width) * height, kBackground);
        geometry.bufferWidth = geometry.workWidth = width;
        geometry.bufferHeight = geometry.workHeight = height;
        engine.workBuffer = pixels.data();
    }
    // The stride is always kWidth, so this is only right for buffers kWidth wide, which is what
    // every test here uses.
    uint8_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    bool untouched() const {
        for (uint8_t p : pixels) {
            if (p != kBackground) return false;
        }
        return true;
    }

    std::vector<uint8_t> pixels;
};

TEST_F(TextTest, ScaledTextPaintsEachFontPixelAsABlockAndNothingElse) {
    // At 8 × scale columns per cell, scale 2 gives 19 × 16 = 304 columns, which fits inside 320.
    const std::string text = "AHi, Wq{}%@x 9Z~#AA";  // 19 characters, like a silence message
    ASSERT_EQ(text.size(), 19u);
    for (int32_t scale : {1, 2}) {
        SCOPED_TRACE(scale);
        useBuffer(kWidth, kHeight);
        const int32_t x0 = 0, y0 = 5;
        drawText(x0, y0, scale, 0x1C9, text.c_str());  // only the low 8 bits are the colour
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                bool ink = false;
                // Worked example at scale 2: x = 37 gives cell 37 / 16 = 2, and column (37 % 16) /
                // 2 = 2 of that glyph.
                const int32_t cell = (x - x0) / (8 * scale);
                // A glyph is 14 rows tall, and each row is repeated scale times.
                if (y >= y0 && y < y0 + 14 * scale && cell < static_cast<int32_t>(text.size())) {
                    const int32_t row = (y - y0) / scale;
                    const int32_t col = ((x - x0) % (8 * scale)) / scale;
                    ink = fontBit(static_cast<uint8_t>(text[cell]), row, col);
                }
                // Every buffer pixel is compared, so any ink outside the text's own font bits
                // fails the test.
                ASSERT_EQ(at(x, y), ink ? 0xC9 : kBackground) << "x " << x << " y " << y;
            }
        }
    }
}

TEST_F(TextTest, ScaleTwoMessageCovers304Columns) {
    // 19 cells of 16 columns span columns 0..303. Row 10 of 'A' is 0xE7, which sets both bit 7 and
    // bit 0, so the first and last columns are inked.
    drawText(0, 42, 2, 200, "AAAAAAAAAAAAAAAAAAA");
    int32_t first = kWidth, last = -1;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (at(x, y) == 200) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 303);
}

// Row y in a mirrored mode must equal row 199 − y of the upright drawing in display mode 0.
TEST_F(TextTest, OtherDisplayModesMirrorAroundRow199MinusY) {
    const char* text = "Mirror me, 42!";
    drawText(3, 30, 2, 9, text);
    const std::vector<uint8_t> upright = pixels;
    for (int32_t modeIndex : {1, 3, 7}) {
        SCOPED_TRACE(modeIndex);
        useBuffer(kWidth, kHeight);
        engineInternals.displayIndex = modeIndex;
        drawText(3, 30, 2, 9, text);
        for (int32_t y = 0; y < kHeight; ++y) {
            ASSERT_EQ(0, std::memcmp(&pixels[static_cast<size_t>(y) * kWidth],
                                     &upright[static_cast<size_t>(199 - y) * kWidth], kWidth))
                << "row " << y;
        }
    }
}

// An empty string, a null pointer and scales of 0 or below must each leave every pixel as it was.
TEST_F(TextTest, NothingIsDrawnForEmptyTextOrAScaleBelowOne) {
    drawText(10, 10, 2, 1, "");
    drawText(10, 10, 0, 1, "Hello");
    drawText(10, 10, -2, 1, "Hello");
    drawText(10, 10, 1, 1, nullptr);
    EXPECT_TRUE(untouched());
}

// Codes 32 and 255 have no ink, yet they still advance one cell: " A" drawn at x 0 with scale 2
// must match "A" drawn at x 16.
TEST_F(TextTest, BlankGlyphsOnlyMoveThePositionOn) {
    for (const char* blanks : {" ", "\xFF"}) {
        useBuffer(kWidth, kHeight);
        drawText(0, 0, 2, 3, blanks);
        EXPECT_TRUE(untouched());
    }
    useBuffer(kWidth, kHeight);
    drawText(16, 20, 2, 3, "A");
    const std::vector<uint8_t> alone = pixels;
    useBuffer(kWidth, kHeight);
    drawText(0, 20, 2, 3, " A");
    EXPECT_EQ(pixels, alone);
}

TEST_F(TextTest, TextPastTheRightEdgeRunsOnIntoTheNextRowButNeverPastTheBuffer) {
    // The first A fills x 312..319. The second starts at x 320, which in the linear buffer is
    // column 0 of the next row. Row 10 of 'A' (0xE7) inks columns 0 and 7 of each cell.
    drawText(kWidth - 8, 0, 1, 5, "AA");
    EXPECT_EQ(at(kWidth - 1, 10), 5);  // the first A's foot reaches its last column
    EXPECT_EQ(at(0, 11), 5);           // the second A continues one row down, at column 0
    EXPECT_EQ(at(7, 11), 5);

    // Rows 2 and 3 of the glyphs land on the last buffer rows; the rest would fall below the
    // buffer (or above it, mirrored) and is dropped. The sanitizer build checks the bounds.
    for (int32_t modeIndex : {0, 2}) {
        useBuffer(kWidth, kHeight);
        engineInternals.displayIndex = modeIndex;
        // At y 190 and scale 2, glyph row r covers buffer rows 190 + 2r and 191 + 2r. Four cells
        // of 16 columns do not wrap.
        drawText(0, kHeight - 10, 2, 6, "AAAA");
        // Glyph row 2 starts at buffer row 194 (kHeight − 6). Mirrored, that becomes 199 − 194 =
        // 5. Row 2 of 'A' is 0x78, so x 2 (column 1) has ink and x 0 (column 0) has none.
        const int32_t top = modeIndex == 0 ? kHeight - 6 : 5;  // glyph row 2, first of its two rows
        EXPECT_EQ(at(2, top), 6) << modeIndex;
        EXPECT_EQ(at(0, top), kBackground) << modeIndex;
    }
}

TEST(FontTest, HeaderAndLetterA) {
    // The first four table bytes are compared as they stand; fontGlyph reads glyph rows separately
    // from them.
    EXPECT_EQ(font8x14[0], 14);
    EXPECT_EQ(font8x14[1], 7);
    EXPECT_EQ(font8x14[2], 0);
    EXPECT_EQ(font8x14[3], 0);
    const uint8_t a[14] = {0x00, 0x00, 0x78, 0x3C, 0x66, 0x66, 0x66,
                           0x7E, 0x66, 0x66, 0xE7, 0x00, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(fontGlyph('A'), a, sizeof a));
}

// Capitals use rows 2..10 only, with row 2 as the cap height and row 10 as the baseline.
// Lower-case letters may also use rows 11 and 12 for descenders.
TEST(FontTest, LettersKeepTheirRows) {
    for (int32_t c = 0; c < 26; ++c) {
        const uint8_t* capital = fontGlyph(static_cast<uint8_t>('A' + c));
        const uint8_t* small = fontGlyph(static_cast<uint8_t>('a' + c));
        for (int32_t row : {0, 1, 11, 12, 13}) EXPECT_EQ(capital[row], 0) << char('A' + c) << " row " << row;
        for (int32_t row : {0, 1, 13}) EXPECT_EQ(small[row], 0) << char('a' + c) << " row " << row;
        EXPECT_NE(capital[2], 0) << char('A' + c) << " reaches the cap height";
        EXPECT_NE(capital[10], 0) << char('A' + c) << " stands on the baseline";
    }
    for (char descender : {'g', 'j', 'p', 'q', 'y'}) EXPECT_NE(fontGlyph(descender)[12], 0) << descender;
    for (char flat : {'a', 'c', 'e', 'm', 'x'}) {
        EXPECT_EQ(fontGlyph(flat)[11] | fontGlyph(flat)[12], 0) << flat;
        EXPECT_EQ(fontGlyph(flat)[4], 0) << flat << " stays below the x-height";
    }
}

// Only codes 0, 32 and 255 may be blank. All 94 printable codes 33..126 must differ pairwise,
// which is 4371 comparisons.
TEST(FontTest, OnlyCodesZeroBlankAnd255AreEmptyAndPrintableGlyphsDiffer) {
    for (int32_t code = 0; code < 256; ++code) {
        bool empty = true;
        for (int32_t row = 0; row < 14; ++row) empty = empty && fontGlyph(static_cast<uint8_t>(code))[row] == 0;
        EXPECT_EQ(empty, code == 0 || code == 32 || code == 255) << "code " << code;
    }
    for (int32_t a = 33; a < 127; ++a) {
        for (int32_t b = a + 1; b < 127; ++b) {
            EXPECT_NE(0, std::memcmp(fontGlyph(static_cast<uint8_t>(a)), fontGlyph(static_cast<uint8_t>(b)), 14))
                << char(a) << " and " << char(b) << " look the same";
        }
    }
}

TEST(FontTest, BoxDrawingGlyphsJoinTheirNeighbours) {
    // Each glyph reaches the cell edges exactly where its arms are: single lines at row 6 or
    // column 3, double lines at rows 5 and 7 or columns 2 and 4.
    struct Arms {
        uint8_t code;
        int32_t up, down, left, right;
    };
    const Arms cases[] = {{179, 1, 1, 0, 0}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {186, 2, 2, 0, 0},
                          {205, 0, 0, 2, 2}, {201, 0, 2, 0, 2}, {206, 2, 2, 2, 2}, {216, 1, 1, 2, 2},
                          {215, 2, 2, 1, 1}, {213, 0, 1, 0, 2}, {183, 0, 2, 1, 0}, {217, 1, 0, 1, 0}};
    // 0x10 is bit 4, which is column 3. 0x28 is bits 5 and 3, which are columns 2 and 4.
    auto edgeMask = [](int32_t kind) -> uint8_t { return kind == 0 ? 0 : kind == 1 ? 0x10 : 0x28; };
    for (const Arms& arms : cases) {
        const uint8_t* g = fontGlyph(arms.code);
        EXPECT_EQ(g[0], edgeMask(arms.up)) << int(arms.code);
        EXPECT_EQ(g[13], edgeMask(arms.down)) << int(arms.code);
        // Row r sets bit 7 − r, so sideMask 0x02 means row 6 alone and 0x05 means rows 5 and 7.
        uint8_t leftColumn = 0, rightColumn = 0;  // rows 0..7 as bits 7..0
        for (int32_t row = 0; row < 8; ++row) {
            if ((g[row] & 0x80) != 0) leftColumn |= static_cast<uint8_t>(0x80 >> row);
            if ((g[row] & 0x01) != 0) rightColumn |= static_cast<uint8_t>(0x80 >> row);
        }
        const uint8_t sideMask[3] = {0, 0x02, 0x05};  // row 6; rows 5 and 7
        EXPECT_EQ(leftColumn, sideMask[arms.left]) << int(arms.code);
        EXPECT_EQ(rightColumn, sideMask[arms.right]) << int(arms.code);
        // Row 8 must have no ink in the left column, so a side arm does not spread downward.
        EXPECT_EQ(g[8] & 0x80, 0) << int(arms.code);
    }
}

// Messages 0 and 19 are the two ends of the list. Every message must be exactly 19 characters
// long.
TEST(SilenceMessagesTest, TwentyCentredMessagesOf19Characters) {
    EXPECT_STREQ(silenceMessage(0), " Wheres the music? ");
    EXPECT_STREQ(silenceMessage(19), " Quarn Productions ");
    for (int32_t i = 0; i < kSilenceMessageCount; ++i) {
        EXPECT_EQ(std::strlen(silenceMessage(i)), 19u) << i;
    }
    for (int32_t i : {5, 8, 9, 12}) {
        const std::string text = silenceMessage(i);
        const size_t lead = text.find_first_not_of(' ');
        // Counts trailing spaces: the last index minus the last non-space index. Centred means the
        // leading and trailing counts differ by at most one.
        const size_t trail = text.size() - 1 - text.find_last_not_of(' ');
        EXPECT_LE(lead > trail ? lead - trail : trail - lead, 1u) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace lv::test
