/*
 * Tests translation tables. Each .tab file in the working folder, up to twenty taken in name
 * order, holds for every cell of a 320x200 grid the index of the cell whose pixel moves there.
 * applyTranslationTable writes the remapped work buffer into the second buffer and swaps the two
 * pointers. Sources past the grid give 0, and larger buffers are mapped through the grid scaled
 * up. Index 0 is no table, so the count is one plus the files loaded. The fixture gives each test
 * a fresh folder and buffers it owns.
 */
#include "resources/translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// A table file from a rule giving the source of every grid index (65536 little-endian values).
template <typename Rule>
void writeTable(const std::string& name, Rule rule, size_t values = 65536) {
    // Each value is written low byte first and truncated to 16 bits; all 65536 entries are
    // written, though the grid has only 64000 cells.
    std::vector<uint8_t> bytes;
    bytes.reserve(values * 2);
    for (size_t k = 0; k < values; ++k) {
        const uint16_t v = static_cast<uint16_t>(rule(static_cast<int32_t>(k)));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    writeBytes(name, bytes);
}

// Runs in a fresh temporary directory with buffers the test owns.
class TranslationTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir = std::make_unique<ScopedTempDir>();
    }
    // Frees the tables and clears the allocation-failure switch, then nulls the engine's pointers,
    // since first and second die with the fixture. The folder is removed only after the tables
    // loaded from it are freed.
    void TearDown() override {
        freeTranslationTables();
        failTranslationMapAllocationForTests(false);
        engine.workBuffer = engine.secondBuffer = nullptr;
        dir.reset();
        HeadlessTest::TearDown();
    }

    // Sets the buffer size and fills the work buffer from a rule on (x, y).
    template <typename Fill>
    void useBuffers(int32_t width, int32_t height, Fill fill) {
        // Work and buffer sizes are set alike, so the whole buffer is translated.
        geometry.bufferWidth = geometry.workWidth = width;
        geometry.bufferHeight = geometry.workHeight = height;
        first.assign(static_cast<size_t>(width) * height, 0);
        // The second buffer starts at 0xEE rather than 0, so a 0 found there after translating was
        // written by the translation.
        second.assign(first.size(), 0xEE);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) first[static_cast<size_t>(y) * width + x] = fill(x, y);
        }
        engine.workBuffer = first.data();
        engine.secondBuffer = second.data();
    }
    void useBuffers(int32_t width, int32_t height) {
        // The default picture, x * 7 + y * 13 + 1 as a byte, differs between neighbours, so a
        // moved pixel shows.
        useBuffers(width, height, [](int32_t x, int32_t y) { return static_cast<uint8_t>(x * 7 + y * 13 + 1); });
    }
    // The picture the work buffer holds now.
    std::vector<uint8_t> picture() const {
        // Reads through engine.workBuffer, which after a translation points into second's storage.
        return {engine.workBuffer, engine.workBuffer + static_cast<size_t>(geometry.bufferWidth) * geometry.bufferHeight};
    }

    std::unique_ptr<ScopedTempDir> dir;
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
};

// With no table files, index 1 (past the end), 5 and the negative -1 all leave the buffers
// unswapped and the picture as it was.
TEST_F(TranslationTest, WithoutTableFilesTheCountIsOneAndApplyingDoesNothing) {
    useBuffers(320, 200);
    loadTranslationTables();
    EXPECT_EQ(translationTableCount(), 1);
    const std::vector<uint8_t> before = picture();
    for (int32_t index : {0, 1, 5, -1}) {
        engine.translationIndex = index;
        applyTranslationTable();
        EXPECT_EQ(engine.workBuffer, first.data()) << "no swap for index " << index;
        EXPECT_EQ(picture(), before);
    }
}

// The identity table maps each cell to itself, yet pixel 0 is expected to come out 0.
TEST_F(TranslationTest, IdentityTableReproducesThePictureExceptPixelZero) {
    writeTable("identity.tab", [](int32_t k) { return k; });
    useBuffers(320, 200);
    loadTranslationTables();
    ASSERT_EQ(translationTableCount(), 2);
    std::vector<uint8_t> expected = picture();
    expected[0] = 0;

    engine.translationIndex = 1;
    applyTranslationTable();
    EXPECT_EQ(engine.workBuffer, second.data()) << "the result becomes the work buffer";
    EXPECT_EQ(engine.secondBuffer, first.data());
    EXPECT_EQ(picture(), expected);
}

TEST_F(TranslationTest, TableMovesPixelsAlongItsMap) {
    // Every grid position takes the pixel one to its right and one row down.
    writeTable("shift.tab", [](int32_t k) {
        // Grid index k is y * 320 + x, and entries from 64000 on point at 0. Clamping keeps the
        // last row and column inside the grid.
        const int32_t x = k % 320, y = k / 320;
        return k < 64000 ? std::min(y + 1, 199) * 320 + std::min(x + 1, 319) : 0;
    });
    useBuffers(320, 200);
    const std::vector<uint8_t> before = picture();
    loadTranslationTables();
    engine.translationIndex = 1;
    applyTranslationTable();
    const std::vector<uint8_t> after = picture();
    for (int32_t y : {0, 50, 198}) {
        for (int32_t x : {1, 100, 318}) {
            EXPECT_EQ(after[y * 320 + x], before[(y + 1) * 320 + x + 1]) << x << "," << y;
        }
    }
}

TEST_F(TranslationTest, SourcesPastTheGridGiveZeroAtEverySize) {
    // 64000 is the first index past 320 * 200 and 65535 the largest a table holds; both must give
    // 0 even after the map is scaled to bigger buffers.
    writeTable("outside.tab", [](int32_t k) { return k % 2 == 0 ? 64000 : 65535; });
    loadTranslationTables();
    for (auto [width, height] : {std::pair{320, 200}, {640, 480}, {800, 600}}) {
        useBuffers(width, height, [](int32_t, int32_t) { return uint8_t{0x5A}; });
        engine.translationIndex = 1;
        applyTranslationTable();
        for (uint8_t p : picture()) ASSERT_EQ(p, 0) << width << "x" << height;
    }
}

// An empty file is no table: it is skipped with a warning (taken, it would be all zeros and
// turn the picture black). A short one fills the rest with zero.
TEST_F(TranslationTest, EmptyFilesAreSkippedAndShortFilesFillTheRestWithZero) {
    writeBytes("a_empty.tab", {});
    writeBytes("b_short.tab", {0x41, 0x01, 0x41, 0x01, 0x7F});  // values 321, 321, odd byte
    useBuffers(320, 200);
    ::testing::internal::CaptureStderr();
    loadTranslationTables();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The empty file does not count, so the count is 1 plus the short file.
    ASSERT_EQ(translationTableCount(), 2);
    EXPECT_EQ(said, "lumivex98: skipping 'a_empty.tab': it is empty\n");

    useBuffers(320, 200);
    // Value 321 is row 1, column 1 of the 320-wide grid. The first two cells take that pixel,
    // while the unpaired fifth byte makes no value, so cell 2 and every later cell up to 63999
    // read 0.
    const uint8_t source = first[321];
    engine.translationIndex = 1;
    applyTranslationTable();
    const std::vector<uint8_t> after = picture();
    EXPECT_EQ(after[0], source);
    EXPECT_EQ(after[1], source);
    EXPECT_EQ(after[2], 0);
    EXPECT_EQ(after[64000 - 1], 0);
}

TEST_F(TranslationTest, ScalingToLargerBuffersKeepsPixelsNearTheirGridPosition) {
    writeTable("identity.tab", [](int32_t k) { return k; });
    loadTranslationTables();
    engine.translationIndex = 1;
    for (auto [width, height] : {std::pair{640, 480}, {800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Each pixel must come from the same or a nearby earlier column and row: the grid
        // cell it falls in, scaled back up.
        useBuffers(width, height, [](int32_t x, int32_t) { return static_cast<uint8_t>(x); });
        applyTranslationTable();
        std::vector<uint8_t> columns = picture();
        useBuffers(width, height, [](int32_t, int32_t y) { return static_cast<uint8_t>(y); });
        applyTranslationTable();
        std::vector<uint8_t> rows = picture();
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // Pixel (0, 0) is skipped because the translation sets it to 0.
                if (x == 0 && y == 0) continue;
                const size_t k = static_cast<size_t>(y) * width + x;
                // Casting the difference to a byte makes a source to the right or below wrap to a
                // large number and fail. The bound is the scale plus one: widths 640 and 800 allow
                // up to 2 columns back, and heights 480 and 600 allow up to 3 rows back.
                ASSERT_LT(static_cast<uint8_t>(x - columns[k]), width / 320 + 1) << x << "," << y;
                ASSERT_LT(static_cast<uint8_t>(y - rows[k]), (height + 199) / 200 + 1) << x << "," << y;
            }
        }
    }
}

TEST_F(TranslationTest, MapIsRebuiltOnlyAfterAChangeOfTableOrSize) {
    writeTable("a.tab", [](int32_t k) { return k; });
    writeTable("b.tab", [](int32_t k) { return 64000 - 1 - k % 64000; });
    useBuffers(640, 480);
    loadTranslationTables();
    // translationMapBuilds is cumulative. The delta from start grows only when the index or size
    // differs from the previous call; repeats at 640x480, 320x200 and 800x600 reuse the map.
    const int64_t start = translationMapBuilds();
    const struct {
        int32_t index, width, height;
        int64_t builds;
    } steps[] = {
        {1, 640, 480, 1}, {1, 640, 480, 1}, {2, 640, 480, 2}, {2, 640, 480, 2},
        {2, 320, 200, 3}, {2, 320, 200, 3}, {1, 320, 200, 4}, {1, 800, 600, 5}, {1, 800, 600, 5},
    };
    for (const auto& step : steps) {
        // Buffers are refilled only when the size changes.
        if (step.width != geometry.bufferWidth) useBuffers(step.width, step.height);
        engine.translationIndex = step.index;
        applyTranslationTable();
        EXPECT_EQ(translationMapBuilds() - start, step.builds)
            << "table " << step.index << " at " << step.width << "x" << step.height;
    }
}

TEST_F(TranslationTest, TwentyTablesAtMost) {
    // Twenty-one files, t00 to t20, with an upper-case extension. Only the first twenty in name
    // order load, so t20 is left out and the count of 21 includes index 0.
    for (int32_t i = 0; i < 21; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "t%02d.TAB", i);
        // Table i fills the picture with the pixel at column i + 1 of row 0.
        writeTable(name, [i](int32_t) { return i + 1; });
    }
    // A .tabx name is not taken as a table.
    writeTable("notatable.tabx", [](int32_t k) { return k; });
    useBuffers(320, 200, [](int32_t x, int32_t) { return static_cast<uint8_t>(100 + x); });
    loadTranslationTables();
    EXPECT_EQ(translationTableCount(), 21);

    engine.translationIndex = 20;
    applyTranslationTable();
    // Index 20 is t19.TAB, which maps every cell to column 20 of row 0, which holds 100 + 20.
    EXPECT_EQ(picture()[12345], 100 + 20) << "table 20 is the 20th file in name order";

    engine.translationIndex = 21;
    const uint8_t* before = engine.workBuffer;
    applyTranslationTable();
    EXPECT_EQ(engine.workBuffer, before) << "an index past the last table does nothing";
}

TEST_F(TranslationTest, FreeingEmptiesTheListAndAFailedMapTurnsTranslationOff) {
    writeTable("a.tab", [](int32_t k) { return k; });
    useBuffers(320, 200);
    loadTranslationTables();
    EXPECT_EQ(translationTableCount(), 2);
    freeTranslationTables();
    EXPECT_EQ(translationTableCount(), 1);

    // With the map allocation made to fail, loading keeps no tables, and applying index 1 leaves
    // the buffers unswapped.
    failTranslationMapAllocationForTests(true);
    loadTranslationTables();
    EXPECT_EQ(translationTableCount(), 1);
    engine.translationIndex = 1;
    applyTranslationTable();
    EXPECT_EQ(engine.workBuffer, first.data());
}

}  // namespace
}  // namespace lv::test
