/*
 * Tests for the command dispatcher and the table-driven choice of flames, waves and display modes,
 * run against a live headless engine. `selectRow` is checked on small hand-built tables and then
 * on the shipped tables. `CommandsTest` counts the frames each key-loop turn presents, to follow
 * how the lock, a pending change of everything and scripted key presses interact from turn to
 * turn. `ImageCommandsTest` writes two generated PCX files whose pixels give their own column or
 * row, fills the work buffer with 255 and reads back exactly where a flashed image landed. Tests
 * set engine globals directly before dispatching, so each case relies on the fields it resets
 * itself.
 */
#include "engine/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "effects/display_modes.h"
#include "effects/flames.h"
#include "effects/waves.h"
#include "engine/engine_internals.h"
#include "engine/images.h"
#include "core/random.h"
#include "resources/palette.h"
#include "support/headless_fixture.h"
#include "support/pcx_builder.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// Placeholder handler so that table rows have a non-null handler; only the terminating row carries
// nullptr.
void anEffect() {}

// Wraps `selectRow` with a throwaway row counter so that it can be used inside an expression.
int32_t selectRowOf(const EffectEntry* table, int32_t number) {
    int32_t rows = -1;
    return selectRow(table, rows, number);
}

TEST(SelectRowTest, FirstEnabledRowAtOrAfterTheNumberCyclically) {
    // Only rows 0 and 3 are enabled, and the nullptr row ends the table, so there are four rows.
    const EffectEntry table[] = {{anEffect, true, "a"}, {anEffect, false, "b"},     {anEffect, false, "c"},
                                 {anEffect, true, "d"}, {nullptr, false, "<BAD>"}};
    int32_t rows = -1;
    // The expectations match the number being reduced into 0..3, negatives included, and then
    // moving forward with wrap-around to an enabled row. For example, 2 finds row 2 disabled and
    // lands on 3, and -2 reduces to 2 and also gives 3. INT_MIN reduces to 0 and INT_MAX to 3, so
    // neither extreme overflows.
    const struct {
        int32_t number;
        int32_t row;
    } cases[] = {{0, 0},  {1, 3},  {2, 3},  {3, 3},  {4, 0},       {5, 3},
                 {-1, 3}, {-2, 3}, {-4, 0}, {-5, 3}, {INT_MAX, 3}, {INT_MIN, 0}};
    for (const auto& c : cases) EXPECT_EQ(selectRow(table, rows, c.number), c.row) << c.number;
    EXPECT_EQ(rows, 4) << "rows are counted up to the terminating row";
}

TEST(SelectRowTest, AllRowsDisabledGiveTheStartRow) {
    const EffectEntry table[] = {{anEffect, false, "a"}, {anEffect, false, "b"}, {anEffect, false, "c"}, {nullptr, false, "<BAD>"}};
    int32_t rows = -1;
    for (int32_t number : {0, 1, 2, 5, -1}) {
        // With nothing enabled the answer is just the number reduced into 0..2, for example -1
        // gives 2 and 5 gives 2.
        EXPECT_EQ(selectRow(table, rows, number), ((number % 3) + 3) % 3) << number;
    }
}

class CommandsTest : public EngineRunTest {
protected:
    // Runs one turn and returns the frames it presented.
    int64_t turn() {
        // A turn's frames are measured as the change in the presented-frame counter.
        int64_t before = presentedFrameCount();
        EXPECT_FALSE(runKeyLoopTurn());
        return presentedFrameCount() - before;
    }

    // Constructed fresh for each test, since gtest builds a new fixture per test.
    ScopedTempDir dir;
};

TEST_F(CommandsTest, ShippedTablesWrapAndSkipDisabledRows) {
    // The counts are pinned so that the start indices below really are the last enabled rows.
    ASSERT_EQ(flameCount(), 13);
    ASSERT_EQ(waveCount(), 28);
    ASSERT_EQ(displayCount(), 8);
    engineInternals.flameIndex = 12;
    dispatchCommand(Command::NextFlame);
    EXPECT_EQ(engineInternals.flameIndex, 0) << "F on the last flame wraps to the first";
    // Wave 22 is the last enabled one: rows 23 to 27 are disabled, so the next enabled row wraps
    // to 0.
    engineInternals.waveIndex = 22;
    dispatchCommand(Command::NextWave);
    EXPECT_EQ(engineInternals.waveIndex, 0) << "W skips the five disabled waves";
    engineInternals.displayIndex = 4;
    dispatchCommand(Command::NextDisplay);
    EXPECT_EQ(engineInternals.displayIndex, 0) << "D skips the three disabled display modes";
    // Selecting a display row also installs that row's handler.
    EXPECT_EQ(engineInternals.displayHandler, displayTable[0].handler);
    // No number in 0..63 lands on one of the disabled trailing rows of either table.
    for (int32_t n = 0; n < 64; ++n) {
        EXPECT_LT(selectWave(n), 23) << n;
        EXPECT_LT(selectDisplay(n), 5) << n;
    }
}

TEST_F(CommandsTest, DisplaySelectionSizesTheWorkArea) {
    // Each enabled display divides the buffer by its divisor pair; a pair of 2 and 2 would give a
    // 320 by 240 work area here.
    geometry.bufferWidth = 640;
    geometry.bufferHeight = 480;
    for (int32_t row = 0; row < displayCount(); ++row) {
        if (!displayTable[row].enabled) continue;
        EXPECT_EQ(selectDisplay(row), row);
        EXPECT_EQ(geometry.workWidth, 640 / displayDivisors[row][0]) << row;
        EXPECT_EQ(geometry.workHeight, 480 / displayDivisors[row][1]) << row;
    }
}

TEST_F(CommandsTest, EachCommandAndWhetherItCountsAsAChange) {
    // Nine palettes, so that NextPalette wraps from 8 to 0 below.
    resources.paletteCount = 9;
    const struct {
        Command command;
        bool changes;
    } cases[] = {{Command::Quit, false},       {Command::NextWave, true},
                 {Command::NextFlame, true},   {Command::NextPalette, true},
                 {Command::ChangeEverything, false}, {Command::NextDisplay, true},
                 {Command::ToggleLock, true},  {Command::NextColourScheme, true},
                 {Command::NextTable, true},   {Command::NextImage, false}};
    // ChangeEverything only marks the change as pending, and NextImage with no images loaded does
    // nothing, so neither sets `changedThisTurn` when dispatched.
    for (const auto& c : cases) {
        engineInternals.changedThisTurn = false;
        dispatchCommand(c.command);
        EXPECT_EQ(engineInternals.changedThisTurn, c.changes) << "command " << static_cast<int32_t>(c.command);
    }

    // Colour schemes wrap at ten, the same modulus that `changeEverything` uses.
    engine.colourScheme = 9;
    dispatchCommand(Command::NextColourScheme);
    EXPECT_EQ(engine.colourScheme, 0);
    engineInternals.paletteIndex = 8;
    dispatchCommand(Command::NextPalette);
    EXPECT_EQ(engineInternals.paletteIndex, 0);
    // With no translation tables loaded, NextTable leaves index 0 in place and still counts as a
    // change.
    dispatchCommand(Command::NextTable);
    EXPECT_EQ(engine.translationIndex, 0) << "no tables loaded: index 0 stays";
    engineInternals.quit = false;
    dispatchCommand(Command::Quit);
    EXPECT_TRUE(engineInternals.quit);
}

TEST_F(CommandsTest, LockTogglesAndDecidesThePendingChange) {
    // The change itself is not made here; it is left pending for the next turn.
    dispatchCommand(Command::ChangeEverything);
    EXPECT_TRUE(engineInternals.changePending);
    dispatchCommand(Command::ToggleLock);
    EXPECT_TRUE(engineInternals.lock);
    EXPECT_FALSE(engineInternals.changePending) << "locking cancels a pending change";
    dispatchCommand(Command::ToggleLock);
    EXPECT_FALSE(engineInternals.lock);
    EXPECT_TRUE(engineInternals.changePending) << "unlocking asks for a change";
}

TEST_F(CommandsTest, SpaceAndLockThroughTurns) {
    start();
    messages.setKey(Key::Space, true);
    EXPECT_EQ(turn(), 0);  // the burst ends at its first poll
    EXPECT_TRUE(engineInternals.changePending);
    messages.setKey(Key::Space, false);
    EXPECT_EQ(turn(), 0) << "a change of everything runs no frames";
    EXPECT_FALSE(engineInternals.changePending);
    // Interlude kind 0 makes the turn that follows a plain burst rather than an interlude.
    engine.interludeKind = 0;  // keep the next turn a plain burst

    // L goes down at the 4th poll of the next burst, up at the 5th, down again at the 7th.
    const int64_t poll = messages.pollCount();
    // The press at poll+4 ends the burst after three frames and turns the lock on. The release at
    // poll+5 and the press at poll+7 end the following turn after two frames and turn the lock off
    // again.
    messages.scriptKey(poll + 4, Key::L, true);
    messages.scriptKey(poll + 5, Key::L, false);
    messages.scriptKey(poll + 7, Key::L, true);
    EXPECT_EQ(turn(), 3) << "the turn after the change runs frames";
    EXPECT_TRUE(engineInternals.lock);
    EXPECT_FALSE(engineInternals.changePending);
    EXPECT_EQ(turn(), 2);
    EXPECT_FALSE(engineInternals.lock);
    EXPECT_TRUE(engineInternals.changePending) << "unlocking makes the next turn change everything";
    // Releasing L lets the pending change run in a turn that presents no frames.
    messages.setKey(Key::L, false);
    EXPECT_EQ(turn(), 0);
}

TEST_F(CommandsTest, BurstEndingByItselfIsFollowedByAChangeOfEverythingUnlessLocked) {
    // With these settings each burst in this test presents exactly 5 frames.
    engineConstants.minFramesPerBurst = 5;
    engineConstants.extraFramesPerBurst = 1;
    start();
    EXPECT_EQ(turn(), 5);
    EXPECT_TRUE(engineInternals.changePending);
    // The pending change runs in a turn of its own and presents nothing.
    EXPECT_EQ(turn(), 0);
    engine.interludeKind = 0;
    EXPECT_EQ(turn(), 5);
    EXPECT_TRUE(engineInternals.changePending);

    // With the lock on and nothing pending, each burst ends by itself and no change is scheduled.
    engineInternals.lock = true;
    engineInternals.changePending = false;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(turn(), 5) << "locked: bursts follow each other";
        EXPECT_FALSE(engineInternals.changePending);
    }
}

// For each seed, the first ten draws are recorded as a reference, and then `changeEverything` is
// replayed from the same seed.
TEST_F(CommandsTest, ChangeEverythingDrawsInOrder) {
    resources.paletteCount = 9;
    ASSERT_GT(waveCount(), 0);
    ASSERT_GT(displayCount(), 0);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        seedRnd(seed);
        std::vector<int32_t> draws;
        for (int i = 0; i < 10; ++i) draws.push_back(rnd());
        seedRnd(seed);
        engineInternals.changedThisTurn = false;
        changeEverything();

        // The draws are used in order: draw 0 modulo 10 for the colour scheme, draw 1 modulo the
        // palette count, draw 2 unreduced for the flame row (selectRow reduces it itself), then
        // draws 3 and 4 modulo the wave and display counts.
        EXPECT_EQ(engine.colourScheme, draws[0] % 10);
        EXPECT_EQ(engineInternals.paletteIndex, draws[1] % 9);
        EXPECT_EQ(engineInternals.flameIndex, selectRowOf(flameTable, draws[2]));
        EXPECT_EQ(engineInternals.waveIndex, selectRowOf(waveTable, draws[3] % waveCount()));
        EXPECT_EQ(engineInternals.displayIndex, selectRowOf(displayTable, draws[4] % displayCount()));
        size_t next = 5;
        // An odd draw 5 spends draw 6 on the interlude kind modulo 4, and an even one gives kind 0
        // with no extra draw. For example, draws[5] = 7 takes the kind from draws[6] and moves
        // next to 7.
        int32_t interlude = draws[next++] % 2 != 0 ? draws[next++] % 4 : 0;
        EXPECT_EQ(engine.interludeKind, interlude) << seed;
        // With no tables loaded the count is 1: a fifth of the time rnd() % 1 is drawn too.
        if (draws[next++] % 5 == 0) ++next;
        EXPECT_EQ(engine.translationIndex, 0);
        EXPECT_TRUE(engineInternals.changedThisTurn);
        // Replays exactly `next` draws from the seed; the draw after them must be the reference
        // one, which shows that changeEverything made no more and no fewer draws.
        seedRnd(seed);
        for (size_t i = 0; i < next; ++i) rnd();
        EXPECT_EQ(rnd(), draws[next]) << "changeEverything made " << next << " draws, seed " << seed;
    }
}

class ImageCommandsTest : public CommandsTest {
protected:
    // Image 0: w x h, pixel = x (columns identify themselves); image 1: pixel = y.
    void startWithImages(uint16_t w0, uint16_t h0, uint16_t w1, uint16_t h1) {
        // Pixel values are truncated to 8 bits, so in an image wider than 256 columns, column 319
        // holds 63.
        std::vector<uint8_t> columns(static_cast<size_t>(w0) * h0);
        for (size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<uint8_t>(i % w0);
        std::vector<uint8_t> rows(static_cast<size_t>(w1) * h1);
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i / w1);
        // The last argument picks the palette written into the file, and image i gets palette i+1;
        // the tests later compare against `pcxPalette` with the same number.
        writeBytes("a.pcx", pcxFile(pcxOfSize(w0, h0), pcxEncode(columns), true, 1));
        writeBytes("b.pcx", pcxFile(pcxOfSize(w1, h1), pcxEncode(rows), true, 2));
        start();
        ASSERT_EQ(resources.imageCount, 2);
        ASSERT_EQ(resources.paletteCount, 10);
    }

    // A bounding box that starts inverted; it stays empty (x1 < 0) until the first pixel is added.
    struct Box {
        int32_t x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        bool empty() const { return x1 < 0; }
        int32_t w() const { return x1 - x0 + 1; }
        int32_t h() const { return y1 - y0 + 1; }
    };
    // Where pixels differ from the sentinel 255, in the work area.
    Box changed() const {
        // Scans only the work area, indexing with the work width as the row stride.
        Box b;
        for (int32_t y = 0; y < geometry.workHeight; ++y) {
            for (int32_t x = 0; x < geometry.workWidth; ++x) {
                if (engine.workBuffer[y * geometry.workWidth + x] == 255) continue;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
        return b;
    }
    void fillSentinel() {
        // Fills the whole buffer, not just the work area, so pixels written outside the work area
        // would not hide among stale values.
        std::memset(engine.workBuffer, 255, static_cast<size_t>(geometry.bufferWidth) * geometry.bufferHeight);
    }
    uint8_t work(int32_t x, int32_t y) const { return engine.workBuffer[y * geometry.workWidth + x]; }
};

TEST_F(ImageCommandsTest, PieceIsAtLeast50EachWayUnlessClippedAndOfEvenWidth) {
    // Two images of different sizes, drawn on display 0's 320-wide work area.
    startWithImages(200, 150, 300, 199);
    selectDisplay(0);
    ASSERT_EQ(geometry.workWidth, 320);
    int unclipped = 0;
    int clipped = 0;
    for (int trial = 0; trial < 600; ++trial) {
        // Even trials use the image whose pixels give the column, and odd trials the one whose
        // pixels give the row.
        const bool across = trial % 2 == 0;  // image 0 tells columns, image 1 rows
        const ImageSlot& image = resources.imageSlots[across ? 0 : 1];
        fillSentinel();
        flashPiece(image);
        Box b = changed();
        if (b.empty()) continue;
        // The top-left pixel tells where in the image the piece starts. Every other pixel must
        // equal that value plus its offset along the tested axis, which shows the piece is an
        // unscaled copy.
        const int32_t source = work(b.x0, b.y0);
        for (int32_t y = b.y0; y <= b.y1; ++y) {
            for (int32_t x = b.x0; x <= b.x1; ++x) {
                ASSERT_EQ(work(x, y), across ? source + (x - b.x0) : source + (y - b.y0)) << trial;
            }
        }
        EXPECT_EQ(b.w() % 2, 0) << "even width, trial " << trial;
        EXPECT_LE(b.x1, geometry.workWidth - 2) << "stays off the work area's last column";
        EXPECT_LE(b.y1, geometry.workHeight - 2);
        const int32_t size = across ? b.w() : b.h();
        const int32_t limit = across ? static_cast<int32_t>(image.width) : static_cast<int32_t>(image.height);
        // A piece near the image's edge or the work area's edge may be cut short, so only
        // unclipped pieces must reach 50 pixels.
        const bool clippedByImage = source + size >= limit - 2;
        const bool clippedByWork = across ? b.x1 >= geometry.workWidth - 3 : b.y1 >= geometry.workHeight - 2;
        EXPECT_LE(source + size, limit - 1) << "stays off the image's last column or row";
        if (clippedByImage || clippedByWork) {
            ++clipped;
        } else {
            ++unclipped;
            EXPECT_GE(size, 50) << "trial " << trial;
        }
    }
    // Both kinds must occur often enough for the size check and the clipping checks to mean
    // something.
    EXPECT_GT(unclipped, 20);
    EXPECT_GT(clipped, 100);
}

TEST_F(ImageCommandsTest, WholeFlashIsShearedInAHalvedWorkAreaAndXLandsUpright) {
    startWithImages(100, 60, 100, 60);
    // Applies display 4's divisors without selecting the display, which halves the 320-wide buffer
    // to 160.
    geometry.workWidth = geometry.bufferWidth / displayDivisors[4][0];
    geometry.workHeight = geometry.bufferHeight / displayDivisors[4][1];
    ASSERT_EQ(geometry.workWidth, 160);

    fillSentinel();
    // The whole flash writes image row r to work row 2r and leaves the odd rows at the sentinel.
    flashWhole(resources.imageSlots[1]);  // pixel = y
    for (int32_t r = 0; r < 60; ++r) {
        EXPECT_EQ(work(0, 2 * r), r) << "image row " << r << " lands at work row " << 2 * r;
        EXPECT_EQ(work(99, 2 * r), r);
        EXPECT_EQ(work(0, 2 * r + 1), 255);
    }

    fillSentinel();
    engineInternals.imageIndex = 0;
    // Command X moves to the next image and draws it upright, one image row per work row, and
    // holds the flame for 30 to 119 frames.
    dispatchCommand(Command::NextImage);  // the next image: image 1
    EXPECT_EQ(engineInternals.imageIndex, 1);
    EXPECT_TRUE(engineInternals.changedThisTurn);
    EXPECT_GE(engineInternals.flameHold, 30);
    EXPECT_LT(engineInternals.flameHold, 120);
    for (int32_t r = 0; r < 60; ++r) {
        EXPECT_EQ(work(0, r), r) << "upright";
        EXPECT_EQ(work(99, r), r);
        EXPECT_EQ(work(100, r), 255);
    }
    EXPECT_EQ(work(0, 60), 255);
    std::vector<uint8_t> palette = pcxPalette(2);
    // The flashed image's palette is copied into the reserved image palette slot.
    EXPECT_EQ(std::memcmp(resources.paletteArray[resources.imagePaletteSlot], palette.data(), kPaletteBytes), 0);

    dispatchCommand(Command::NextImage);
    EXPECT_EQ(engineInternals.imageIndex, 0) << "wraps";
}

TEST_F(ImageCommandsTest, WholeFlashIsClippedToTheBuffer) {
    // Image 0 is 400 wide, wider than the 320-wide buffer, so it is clipped: column 319 holds 319
    // % 256, the last image row 149 is written, and row 150 keeps the sentinel.
    startWithImages(400, 150, 300, 199);
    fillSentinel();
    flashWhole(resources.imageSlots[0]);
    EXPECT_EQ(engine.workBuffer[319], 319 % 256);
    EXPECT_EQ(engine.workBuffer[149 * 320], 0);
    EXPECT_EQ(engine.workBuffer[150 * 320], 255);
}

TEST_F(ImageCommandsTest, FlashChoosesAPaletteAndKeepsImagePendingOneTimeInThree) {
    startWithImages(100, 60, 100, 60);
    int pending = 0;
    for (int trial = 0; trial < 300; ++trial) {
        // Each trial restores the same state, so every dispatch of Command::None performs a
        // pending flash from a known starting point.
        engineInternals.savedPalette = 3;
        engineInternals.paletteIndex = 3;
        engineInternals.changedThisTurn = true;
        engineInternals.changePending = true;
        engineInternals.imagePending = true;
        dispatchCommand(Command::None);
        EXPECT_FALSE(engineInternals.changedThisTurn);
        EXPECT_FALSE(engineInternals.changePending) << "the flash replaces the change of everything";
        EXPECT_GE(engineInternals.flameHold, 30);
        EXPECT_LT(engineInternals.flameHold, 120);
        // The flash either keeps the current palette or switches to the image palette slot.
        EXPECT_TRUE(engineInternals.paletteIndex == 3 || engineInternals.paletteIndex == resources.imagePaletteSlot);
        std::vector<uint8_t> palette = pcxPalette(static_cast<uint8_t>(engineInternals.imageIndex + 1));
        EXPECT_EQ(std::memcmp(resources.paletteArray[resources.imagePaletteSlot], palette.data(), kPaletteBytes), 0);
        if (engineInternals.imagePending) ++pending;
    }
    // Keeping the image pending about one time in three gives roughly 100 of 300 trials, and the
    // bounds allow for chance.
    EXPECT_GT(pending, 60);
    EXPECT_LT(pending, 140);
}

TEST_F(ImageCommandsTest, NoImagesMeansNoFlashNoScheduleAndXDoesNothing) {
    start();
    ASSERT_EQ(resources.imageCount, 0);
    engineInternals.imagePending = true;
    // Snapshot of the random state, used to prove that nothing below drew a number.
    const uint32_t state = rndState();
    dispatchCommand(Command::NextImage);
    EXPECT_FALSE(engineInternals.changedThisTurn);
    engineInternals.changedThisTurn = true;
    dispatchCommand(Command::None);
    EXPECT_EQ(engineInternals.flameHold, 0);
    EXPECT_EQ(rndState(), state) << "nothing drew a random number";
    for (int i = 0; i < 10; ++i) {
        engineInternals.imagePending = false;
        // Without images the countdown never schedules one, however often it steps.
        imageCountdownStep();
        EXPECT_FALSE(engineInternals.imagePending);
    }
}

TEST_F(ImageCommandsTest, CountdownSchedulesAnImageWhileUnlocked) {
    startWithImages(100, 60, 100, 60);
    const struct {
        int32_t countdown;
        int32_t lock;
        int32_t pending;
    } cases[] = {{3, 0, 0}, {2, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 1, 0}, {-4, 0, 1}};
    for (const auto& c : cases) {
        engineInternals.imageCountdown = c.countdown;
        engineInternals.lock = c.lock;
        engineInternals.imagePending = false;
        imageCountdownStep();
        EXPECT_EQ(engineInternals.imagePending, c.pending) << c.countdown << " lock " << c.lock;
        if (c.countdown > 1) {
            EXPECT_EQ(engineInternals.imageCountdown, c.countdown - 1);
        } else {
            EXPECT_GE(engineInternals.imageCountdown, 0);
            EXPECT_LT(engineInternals.imageCountdown, 5);
        }
    }
}

}  // namespace
}  // namespace lv::test
