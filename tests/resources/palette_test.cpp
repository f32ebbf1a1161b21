/*
 * Tests the engine's palettes, each 256 RGB byte triples. It checks that the built-in palettes
 * follow straight lines between listed key colours, that the rainbow cycle in slot 3 and the
 * generated palette hold exact colours, and that readPaletteFile parses 256-line text files into
 * slots of the global `resources.paletteArray`. It also checks that setPalette picks a slot,
 * records it in `engineInternals.paletteIndex`, copies it to `resources.outputPalette` and on to
 * the display at the next presentFrame. The tests share that global state, so each one sets up the
 * slots it reads, and file tests run inside a ScopedTempDir.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_internals.h"
#include "engine/palette_select.h"
#include "resources/palette.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// Plain ints, so comparisons against `uint8_t` entries are numeric and failures print numbers, not
// characters.
struct Rgb {
    int r, g, b;
};

// Entry i starts at byte 3 * i in red, green, blue order; for example, entry 5 is bytes 15 to 17.
const uint8_t* entry(const uint8_t* palette, int i) { return palette + 3 * i; }

// Key colours the built-in ramps run between (index, red, green, blue).
struct KeyColour {
    int index, r, g, b;
};

// One list per built-in slot 0 to 7, in rising index order; each key is the start of one straight
// segment and the end of the one before it.
const std::vector<KeyColour> kBuiltInKeys[8] = {
    {{0, 0, 0, 0}, {1, 60, 0, 80}, {63, 120, 0, 160}, {127, 252, 252, 252}, {191, 252, 248, 0},
     {253, 60, 0, 80}, {255, 60, 0, 80}},
    {{0, 0, 0, 0}, {1, 18, 16, 18}, {2, 43, 32, 43}, {3, 72, 48, 72}, {22, 224, 48, 224}, {44, 48, 48, 224},
     {66, 48, 224, 224}, {88, 48, 224, 48}, {110, 224, 224, 224}, {132, 224, 224, 48}, {154, 224, 48, 48},
     {177, 40, 48, 48}, {179, 56, 48, 56}, {200, 224, 48, 224}, {222, 48, 48, 224}, {244, 48, 224, 224},
     {254, 48, 224, 144}, {255, 48, 224, 144}},
    {{0, 0, 0, 0}, {3, 12, 0, 12}, {33, 252, 0, 192}, {65, 0, 0, 252}, {113, 0, 252, 0}, {161, 252, 252, 0},
     {177, 252, 112, 0}, {223, 252, 0, 0}, {255, 255, 0, 0}},
    {},  // slot 3 is a cycle, checked on its own
    {{0, 0, 0, 0}, {16, 0, 160, 160}, {32, 252, 252, 252}, {48, 0, 160, 160}, {64, 0, 0, 0}, {80, 160, 0, 0},
     {95, 252, 252, 252}, {111, 160, 0, 0}, {127, 0, 0, 0}, {143, 0, 160, 0}, {159, 252, 252, 252},
     {175, 0, 160, 0}, {191, 0, 0, 0}, {207, 0, 0, 160}, {223, 252, 252, 252}, {239, 0, 0, 160}, {255, 0, 0, 0}},
    {{0, 0, 0, 0}, {1, 76, 176, 252}, {19, 252, 0, 252}, {51, 252, 0, 0}, {83, 252, 252, 0}, {115, 0, 252, 0},
     {131, 0, 252, 252}, {163, 252, 0, 252}, {195, 252, 0, 0}, {233, 252, 252, 0}, {240, 0, 252, 0},
     {248, 0, 252, 252}, {255, 64, 188, 252}},
    {{0, 0, 0, 0}, {1, 0, 0, 252}, {16, 0, 0, 80}, {32, 0, 80, 0}, {48, 0, 252, 0}, {64, 0, 80, 0},
     {80, 80, 0, 0}, {96, 252, 0, 0}, {112, 80, 0, 0}, {128, 0, 0, 80}, {144, 0, 0, 252}, {160, 0, 0, 80},
     {176, 0, 80, 0}, {192, 0, 252, 0}, {208, 0, 80, 0}, {224, 80, 0, 0}, {240, 252, 0, 0}, {255, 16, 0, 236}},
    {{0, 0, 0, 0}, {1, 0, 172, 252}, {33, 0, 64, 252}, {49, 0, 4, 252}, {145, 196, 96, 4}, {208, 252, 252, 0},
     {209, 252, 252, 104}, {255, 252, 252, 252}},
};

TEST(BuiltInPalettes, RampsStayWithinFiveOfTheLinesBetweenTheirKeyColours) {
    for (int slot = 0; slot < 8; ++slot) {
        const std::vector<KeyColour>& keys = kBuiltInKeys[slot];
        if (keys.empty()) continue;
        // Stops the test if a key list does not span the whole palette, because entries outside
        // the keys would go unchecked.
        ASSERT_EQ(keys.front().index, 0);
        ASSERT_EQ(keys.back().index, 255);
        for (size_t k = 0; k + 1 < keys.size(); ++k) {
            const KeyColour& a = keys[k];
            const KeyColour& b = keys[k + 1];
            for (int i = a.index; i <= b.index; ++i) {
                // Keys {1, 60, 0, 80} and {63, 120, 0, 160} at entry 32 give t = 31 / 62 = 0.5, so
                // red must be 90 ± 5 and blue 120 ± 5.
                const double t = static_cast<double>(i - a.index) / (b.index - a.index);
                const double expected[3] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(entry(builtInPalettes[slot], i)[c], expected[c], 5.0)
                        << "palette " << slot << " entry " << i << " component " << c;
                }
            }
        }
    }
}

TEST(BuiltInPalettes, RainbowCycleHoldsEveryTellingColourExactly) {
    const uint8_t* p = builtInPalettes[3];
    const struct {
        int index;
        Rgb colour;
    } telling[] = {{0, {0, 0, 0}},      {1, {56, 0, 196}},  {7, {252, 0, 0}},    {15, {252, 248, 0}},
                   {21, {68, 252, 0}},  {31, {0, 32, 232}}, {32, {8, 0, 244}},   {39, {236, 0, 16}},
                   {47, {252, 232, 0}}, {53, {84, 252, 0}}, {60, {0, 156, 156}}, {63, {0, 32, 232}},
                   {255, {24, 0, 228}}};
    for (const auto& t : telling) {
        EXPECT_EQ(entry(p, t.index)[0], t.colour.r) << "entry " << t.index;
        EXPECT_EQ(entry(p, t.index)[1], t.colour.g) << "entry " << t.index;
        EXPECT_EQ(entry(p, t.index)[2], t.colour.b) << "entry " << t.index;
    }
    // Eight rounds of 32 with a phase that drifts only slowly; within a round no component
    // moves by much more than a step of about 32.
    for (int i = 1; i < 255; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Entry i + 32 is the same place one round later, so each component may differ from it
            // by at most 32.
            if (i + 32 < 256) {
                EXPECT_NEAR(entry(p, i)[c], entry(p, i + 32)[c], 32) << "entries " << i << ", " << i + 32;
            }
            // Neighbouring entries may differ by at most 48 per component; i stops at 254, so i +
            // 1 stays within the 256 entries.
            EXPECT_LE(std::abs(entry(p, i + 1)[c] - entry(p, i)[c]), 48) << "entry " << i;
        }
    }
}

TEST(BuiltInPalettes, EveryOneStartsBlack) {
    for (int slot = 0; slot < 8; ++slot) {
        // Components are unsigned, so a sum of zero means all three are zero.
        EXPECT_EQ(entry(builtInPalettes[slot], 0)[0] + entry(builtInPalettes[slot], 0)[1] +
                      entry(builtInPalettes[slot], 0)[2],
                  0)
            << "palette " << slot;
    }
}

// Red rises by 4 per entry to 252 at entry 63 and is 255 from entry 64 on, blue climbs to 255 by
// entry 192, then red falls away.
TEST(GeneratedPalette, RunsBlackRedMagentaBlue) {
    uint8_t p[kPaletteBytes];
    buildGeneratedPalette(p);
    const struct {
        int index;
        Rgb colour;
    } cases[] = {{0, {0, 0, 0}},     {1, {4, 0, 0}},      {63, {252, 0, 0}},   {64, {255, 0, 0}},
                 {65, {255, 0, 2}},  {191, {255, 0, 254}}, {192, {255, 0, 255}}, {193, {251, 0, 255}},
                 {255, {3, 0, 255}}};
    for (const auto& c : cases) {
        EXPECT_EQ(entry(p, c.index)[0], c.colour.r) << "entry " << c.index;
        EXPECT_EQ(entry(p, c.index)[1], c.colour.g) << "entry " << c.index;
        EXPECT_EQ(entry(p, c.index)[2], c.colour.b) << "entry " << c.index;
    }
}

// A palette file of 256 lines; line i is "i 255-i (i*7)%256" unless replaced.
std::string paletteText(const std::vector<std::pair<int, std::string>>& replaced = {}, int lines = 256) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        std::string line = std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i * 7 % 256);
        for (const auto& r : replaced) {
            if (r.first == i) line = r.second;
        }
        text += line + "\n";
    }
    return text;
}

constexpr int kSlot = 20;

TEST(PaletteFiles, ReadLinesIntoTheSlot) {
    ScopedTempDir dir;
    const struct {
        const char* what;
        std::string text;
        bool read;
        Rgb line5;  // entry 5 after a successful read
    } cases[] = {
        {"plain", paletteText(), true, {5, 250, 35}},
        {"numbers taken modulo 256", paletteText({{5, "300 20 10"}}), true, {44, 20, 10}},
        {"a trailing word is ignored", paletteText({{5, "255 0 0 bright red"}}), true, {255, 0, 0}},
        {"tabs and extra blanks", paletteText({{5, "  7\t8   9"}}), true, {7, 8, 9}},
        {"last line without a newline", paletteText().substr(0, paletteText().size() - 1), true, {5, 250, 35}},
        {"lines after the 256th are not read", paletteText() + "oops\n", true, {5, 250, 35}},
        {"a negative number wraps as unsigned", paletteText({{5, "-1 -256 +7"}}), true, {255, 0, 7}},
        {"the largest 32-bit number", paletteText({{5, "4294967295 0 0"}}), true, {255, 0, 0}},
        {"a number past 32 bits", paletteText({{5, "4294967296 0 0"}}), false, {}},
        {"a number far past 64 bits", paletteText({{5, "1 99999999999999999999999 3"}}), false, {}},
        {"too few numbers", paletteText({{5, "1 2"}}), false, {}},
        {"not a number", paletteText({{0, "red green blue"}}), false, {}},
        {"fewer than 256 lines", paletteText({}, 255), false, {}},
        {"empty file", "", false, {}},
        // A line longer than 99 characters comes in pieces, each a line: the rest of this
        // one is blanks and holds no numbers.
        {"long line", paletteText({{5, "1 2 3" + std::string(120, ' ')}}), false, {}},
    };
    for (const auto& c : cases) {
        writeText("test.map", c.text);
        // The slot is filled with 0xAA first, so entries checked after a read can only match if
        // the read wrote them.
        std::memset(resources.paletteArray[kSlot], 0xAA, kPaletteBytes);
        EXPECT_EQ(readPaletteFile("test.map", kSlot), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(entry(resources.paletteArray[kSlot], 5)[0], c.line5.r) << c.what;
            EXPECT_EQ(entry(resources.paletteArray[kSlot], 5)[1], c.line5.g) << c.what;
            EXPECT_EQ(entry(resources.paletteArray[kSlot], 5)[2], c.line5.b) << c.what;
            EXPECT_EQ(entry(resources.paletteArray[kSlot], 255)[0], 255) << c.what;
        }
    }
}

TEST(PaletteFiles, NameWithoutDotGetsMapAndMissingFileFails) {
    ScopedTempDir dir;
    writeText("warm.map", paletteText());
    // A name with no dot gets ".map" added; "warm.txt" already has a dot, so it is looked up as
    // given and is not found.
    EXPECT_TRUE(readPaletteFile("warm", kSlot));
    EXPECT_FALSE(readPaletteFile("cold", kSlot));
    EXPECT_FALSE(readPaletteFile("warm.txt", kSlot));
}

TEST(PaletteFiles, AFailedFileLeavesItsSlotToTheNextFile) {
    ScopedTempDir dir;
    writeText("a.map", paletteText({{100, "1 2"}}));
    writeText("b.map", paletteText({{0, "9 9 9"}}));
    // The slot advances only on a successful read, so the file after a failure reuses the same
    // slot: here both files aim at 9 and the count ends at 10.
    int32_t count = 9;
    for (const char* name : {"a.map", "b.map"}) {
        if (readPaletteFile(name, count)) ++count;
    }
    EXPECT_EQ(count, 10);
    EXPECT_EQ(entry(resources.paletteArray[9], 0)[0], 9) << "b.map went into the slot a.map failed to fill";
    EXPECT_EQ(entry(resources.paletteArray[9], 200)[0], 200) << "and overwrote a.map's partial data";
}

class SetPaletteTest : public HeadlessTest {
protected:
    // Slot s is filled with the byte 10 * (s + 1), so slot 0 holds 10s and slot 6 holds 70s, and
    // one output byte shows which slot was copied.
    void SetUp() override {
        HeadlessTest::SetUp();
        resources.paletteCount = 7;
        for (int s = 0; s < resources.paletteCount; ++s) {
            std::memset(resources.paletteArray[s], 10 * (s + 1), kPaletteBytes);
        }
    }
    int shownSlot() const { return resources.outputPalette[0] / 10 - 1; }
};

TEST_F(SetPaletteTest, IndexIsTakenModuloTheCountAndNegativeKeepsTheCurrentOne) {
    const struct {
        int32_t argument;
        int32_t selected;
    } cases[] = {{2, 2}, {-1, 2}, {7, 0}, {10, 3}, {6, 6}, {-5, 6}, {7 * 300 + 4, 4}};
    for (const auto& c : cases) {
        setPalette(c.argument);
        EXPECT_EQ(engineInternals.paletteIndex, c.selected) << "setPalette(" << c.argument << ")";
        EXPECT_EQ(shownSlot(), c.selected) << "setPalette(" << c.argument << ")";
    }
}

TEST_F(SetPaletteTest, MinusOneResendsTheCurrentPaletteWithItsChanges) {
    setPalette(3);
    // Slot 3 is changed after it was selected, so seeing 99 shows that -1 copies the slot again
    // rather than only leaving the old output.
    resources.paletteArray[3][0] = 99;
    setPalette(-1);
    EXPECT_EQ(engineInternals.paletteIndex, 3);
    EXPECT_EQ(resources.outputPalette[0], 99);
}

TEST_F(SetPaletteTest, AllEntriesReachTheDisplayAtTheNextPresent) {
    ASSERT_TRUE(openScreen());
    // Each entry gets distinct red and green values, so a shifted or partial copy shows up at the
    // exact entry where it goes wrong.
    for (int i = 0; i < 256; ++i) {
        resources.paletteArray[5][3 * i] = static_cast<uint8_t>(i);
        resources.paletteArray[5][3 * i + 1] = static_cast<uint8_t>(255 - i);
        resources.paletteArray[5][3 * i + 2] = 7;
    }
    setPalette(5);
    // One byte per pixel over the whole buffer; the image content does not matter, only the
    // palette that is presented with it.
    std::vector<uint8_t> image(static_cast<size_t>(geometry.bufferWidth) * geometry.bufferHeight, 0);
    presentFrame(image.data(), false);
    const auto& shown = screenSurfaces().shownPalette();
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(shown[3 * i], i) << "entry " << i;
        ASSERT_EQ(shown[3 * i + 1], 255 - i) << "entry " << i;
        ASSERT_EQ(shown[3 * i + 2], 7) << "entry " << i;
    }
    closeScreen();
}

}  // namespace
}  // namespace lv::test
