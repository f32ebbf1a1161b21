/*
 * Tests start-up loading. loadStartupResources fills the palette slots: eight built-in, one
 * generated, slot 9 for the image palette, then .map files. It also loads up to 32 PCX images
 * within a byte budget and translation tables, and allocates the picture buffers. Every file it
 * cannot use is named on stderr with its reason, and the name is escaped by printable. The wave
 * colour maps are checked too, along with the two allocation failures that runVisualizer turns
 * into an error message, an exit code and a clean shutdown.
 */
#include "engine/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/notices.h"
#include "effects/effects_state.h"
#include "effects/waves.h"
#include "engine/images.h"
#include "engine/run_settings.h"
#include "resources/palette.h"
#include "resources/pcx.h"
#include "resources/translation.h"
#include "support/headless_fixture.h"
#include "support/pcx_builder.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// A palette file whose entry i is (i, seed, 255 - i).
std::string mapText(int seed) {
    // Writes 256 lines of three numbers. Only the green value carries the seed, taken modulo 256,
    // so seed 300 gives green 44 on every line. Entry 7 is always (7, seed % 256, 248).
    std::string text;
    for (int i = 0; i < 256; ++i) {
        text += std::to_string(i) + " " + std::to_string(seed % 256) + " " + std::to_string(255 - i) + "\n";
    }
    return text;
}

// Pads the number to three digits, so img007.pcx sorts before img010.pcx and sorted file order
// follows n.
std::string numbered(const char* stem, int n, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%03d.%s", stem, n, extension);
    return name;
}

// A 2x1 image whose pixels are (n, n + 1), with palette seed n.
void writeImage(const std::string& name, int n) {
    // The pixel values and palette seed are cast to bytes, so n wraps modulo 256.
    PcxHeaderFields h = pcxOfSize(2, 1);
    writeBytes(name, pcxFile(h, {static_cast<uint8_t>(n), static_cast<uint8_t>(n + 1)}, true,
                             static_cast<uint8_t>(n)));
}

// TearDown calls stopEngine because loading allocates the picture buffers, and the next test must
// not inherit them.
class StartupTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        geometry.bufferWidth = 320;
        geometry.bufferHeight = 200;
    }
    void TearDown() override {
        stopEngine();
        HeadlessTest::TearDown();
    }

    ScopedTempDir dir;
};

// With no files there are nine palettes, eight built-in and one generated, and slot 9 holds a copy
// of the generated one. paletteCount does not include slot 9 until an image is loaded.
TEST_F(StartupTest, NoFilesGiveNinePalettesAndNoImages) {
    ASSERT_EQ(loadStartupResources(), StartupResult::Loaded);
    EXPECT_EQ(resources.paletteCount, 9);
    EXPECT_EQ(resources.imageCount, 0);
    EXPECT_EQ(resources.imagePaletteSlot, 9);
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(std::memcmp(resources.paletteArray[slot], builtInPalettes[slot], kPaletteBytes), 0) << slot;
    }
    uint8_t generated[kPaletteBytes];
    buildGeneratedPalette(generated);
    EXPECT_EQ(std::memcmp(resources.paletteArray[8], generated, kPaletteBytes), 0);
    EXPECT_EQ(std::memcmp(resources.paletteArray[9], generated, kPaletteBytes), 0) << "the image slot starts as a copy";
    ASSERT_NE(engine.workBuffer, nullptr);
    ASSERT_NE(engine.secondBuffer, nullptr);
    // 320 * 200 - 1 = 63999 is the last pixel of the work buffer, which starts out zeroed.
    EXPECT_EQ(engine.workBuffer[320 * 200 - 1], 0);
    EXPECT_NE(resources.imagePalettes, nullptr);
    EXPECT_EQ(effects.sineTable[40], 127) << "the sine table is built";
}

TEST_F(StartupTest, FortyImagesLoadTheFirstThirtyTwoAndRejectedFilesTakeNoSlot) {
    for (int n = 0; n < 40; ++n) writeImage(numbered("img", n, "pcx"), n);
    // Sorted between img002 and img003: rejected, so img003 still takes slot 3.
    std::vector<uint8_t> bad = pcxFile(pcxOfSize(2, 1), {1, 2});
    // Changing the first byte removes the PCX manufacturer marker, so the loader rejects the file
    // and gives it no slot.
    bad[0] = 11;
    writeBytes("IMG002x.PCX", bad);
    // A version 3 file keeps the palette the slot already holds (img004's is not read yet).
    PcxHeaderFields old = pcxOfSize(2, 1);
    old.version = 3;
    writeBytes("img003.pcx", pcxFile(old, {3, 4}, true, 99));

    ASSERT_EQ(loadStartupResources(), StartupResult::Loaded);
    ASSERT_EQ(resources.imageCount, 32);
    // Slot 9 now holds an image palette, so it counts: nine fixed palettes plus one.
    EXPECT_EQ(resources.paletteCount, 10) << "the image palette slot counts once an image is loaded";
    for (int k = 0; k < 32; ++k) {
        ASSERT_EQ(resources.imageSlots[k].width, 2u);
        ASSERT_EQ(resources.imageSlots[k].height, 1u);
        EXPECT_EQ(resources.imageSlots[k].pixels[0], k) << "slot " << k;
        // Slot 3 holds the version 3 file, and its expected palette is seed 2's rather than the 99
        // written in the file.
        uint8_t seed = static_cast<uint8_t>(k == 3 ? 2 : k);
        std::vector<uint8_t> expected = pcxPalette(seed);
        EXPECT_EQ(std::memcmp(resources.imagePalettes.get() + k * kPaletteBytes, expected.data(), kPaletteBytes), 0) << k;
    }
    // Slot 31 holds img031, whose second pixel is 31 + 1 = 32. img032 to img039 were left out.
    EXPECT_EQ(resources.imageSlots[31].pixels[1], 32);
}

TEST_F(StartupTest, ImagesPastTheByteBudgetAreLeftOut) {
    // Headers of 16384 x 16384: each costs its 200 decoded rows, 3.2 MB, so 20 fit in the
    // budget and the rest are left out with a warning.
    PcxHeaderFields huge = pcxOfSize(1, 1);
    huge.maxX = 16383;
    huge.maxY = 16383;
    for (int n = 0; n < 24; ++n) writeBytes(numbered("big", n, "pcx"), pcxFile(huge, {0xC1, 7}));
    writeImage("small.pcx", 5);

    ::testing::internal::CaptureStderr();
    ASSERT_EQ(loadStartupResources(), StartupResult::Loaded);
    const std::string warnings = ::testing::internal::GetCapturedStderr();

    // Each huge image is charged 16384 * 200 = 3,276,800 bytes. 64 MiB / 3,276,800 is 20.48, so 20
    // fit, big020 is the first one skipped, and the small image after them makes 21.
    const size_t each = size_t{16384} * 200;
    ASSERT_EQ(resources.imageCount, static_cast<int32_t>(kImageBytesBudget / each) + 1);
    size_t total = 0;
    for (int k = 0; k < resources.imageCount; ++k) total += storedBytes(resources.imageSlots[k]);
    EXPECT_LE(total, kImageBytesBudget);
    EXPECT_EQ(resources.imageSlots[resources.imageCount - 1].width, 2u) << "a small image still fits after them";
    EXPECT_NE(warnings.find("skipping 'big020.pcx': the images would take more than 64 MiB"), std::string::npos)
        << warnings;
}

TEST_F(StartupTest, EveryFileThatCannotBeUsedIsNamedWithItsReason) {
    writeText("bad.pcx", "not an image at all, but long enough to hold a header of 128 bytes......"
                         "........................................................................");
    writeText("short.map", "1 2 3\n");
    writeText("words.map", mapText(1).insert(0, "red green blue\n"));
    for (int n = 0; n < 34; ++n) writeImage(numbered("img", n, "pcx"), n);
    // Verbose mode adds the loaded-image notices to the skip warnings checked below.
    notices.verbose = true;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(loadStartupResources(), StartupResult::Loaded);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // img032 and img033 are beyond the 32 kept images. words.map fails on its first line, the
    // added header. short.map has a single line.
    const char* lines[] = {
        "lumivex98: skipping 'bad.pcx': not a PCX image",
        "lumivex98: skipping 'img032.pcx': only 32 images are kept",
        "lumivex98: skipping 'img033.pcx': only 32 images are kept",
        "lumivex98: skipping 'short.map': it has 1 lines where a palette has 256",
        "lumivex98: skipping 'words.map': line 1 does not hold three numbers of 32 bits",
        "lumivex98: loaded image 'img000.pcx' (2x1)",
    };
    for (const char* line : lines) EXPECT_NE(said.find(line), std::string::npos) << line << "\nin:\n" << said;
}

// Names that match but are no files to read get one warning each, and none is opened: a FIFO
// would hold the start up for ever. A name with a line break or an escape sequence is
// printed escaped, so it cannot forge lines or drive the terminal.
TEST_F(StartupTest, NamesThatAreNoFilesAreWarnedAboutOnceAndNamesAreEscaped) {
    // Folders, FIFOs, a symbolic link to itself, a dangling link and an empty table are each named
    // once. None of them is opened.
    ASSERT_EQ(mkdir("folder.map", 0700), 0);
    ASSERT_EQ(mkdir("folder.pcx", 0700), 0);
    ASSERT_EQ(mkdir("folder.tab", 0700), 0);
    ASSERT_EQ(mkfifo("pipe.pcx", 0600), 0);
    ASSERT_EQ(mkfifo("pipe.tab", 0600), 0);
    ASSERT_EQ(symlink("loop.map", "loop.map"), 0);
    ASSERT_EQ(symlink("missing.pcx", "dangling.pcx"), 0);
    writeText("empty.tab", "");
    // This name holds a line break, an escape sequence and the invalid byte 0xff, all printed
    // escaped. The UTF-8 name on the next line is printed as it is.
    writeText("bad\nname\x1b[31m\xff.map", "1 2 3\n");
    writeText("caf\xc3\xa9.map", "1 2 3\n");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(loadStartupResources(), StartupResult::Loaded);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string lines[] = {
        "lumivex98: skipping 'folder.map': a folder, not a file\n",
        "lumivex98: skipping 'folder.pcx': a folder, not a file\n",
        "lumivex98: skipping 'folder.tab': a folder, not a file\n",
        "lumivex98: skipping 'pipe.pcx': a FIFO, not a file\n",
        "lumivex98: skipping 'pipe.tab': a FIFO, not a file\n",
        "lumivex98: skipping 'loop.map': a loop of symbolic links\n",
        "lumivex98: skipping 'dangling.pcx': a symbolic link that leads nowhere\n",
        "lumivex98: skipping 'empty.tab': it is empty\n",
        "lumivex98: skipping 'bad\\nname\\e[31m\\xff.map': it has 1 lines where a palette has 256\n",
        "lumivex98: skipping 'caf\xc3\xa9.map': it has 1 lines where a palette has 256\n",
    };
    for (const std::string& line : lines) {
        const size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << line << "in:\n" << said;
        if (at != std::string::npos) {
            // A second search from just past the first hit shows each file is warned about once.
            EXPECT_EQ(said.find(line, at + 1), std::string::npos) << line;
        }
    }
    // The newline count equals the ten expected lines, so nothing else was printed, and no escaped
    // name added a line break of its own.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), static_cast<std::ptrdiff_t>(std::size(lines)))
        << said;
    // The empty .tab file adds no table, so the count stays at one.
    EXPECT_EQ(translationTableCount(), 1) << "the empty table is not one";
}

TEST(PrintableNames, ControlsAndBrokenUtf8AreEscapedTheRestKept) {
    // Line breaks, tabs and carriage returns become C escapes, ESC becomes \e, other control bytes
    // and DEL become \xNN, and a backslash is doubled. Each byte of broken, overlong or surrogate
    // UTF-8 is escaped. The C1 control U+009B is escaped even when it is validly encoded. Any
    // other valid UTF-8 is kept as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"plain name.map", "plain name.map"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b]0;title\x07", "\\e]0;title\\x07"},
        {"back\\slash", "back\\\\slash"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},         // the one-byte CSI as UTF-8
        {"\x9b" "31m", "\\x9b31m"},                     // and as a raw byte
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"\xe2\x82", "\\xe2\\x82"},                   // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                   // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
    };
    for (const auto& [raw, shown] : cases) EXPECT_EQ(printable(raw), shown) << shown;
}

TEST_F(StartupTest, PaletteFilesFillTheSlotsUpTo255) {
    // 300 files compete for slots 9..255, so 247 are loaded and paletteCount reaches its cap of
    // 256. pal000x.map sorts between pal000 and pal001, fails to load and uses no slot.
    for (int n = 0; n < 300; ++n) writeText(numbered("pal", n, "map"), mapText(n));
    writeText("pal000x.map", "1 2 3\nthis is no palette\n");  // fails: its slot goes to pal001
    ASSERT_EQ(loadStartupResources(), StartupResult::Loaded);
    EXPECT_EQ(resources.paletteCount, 256);
    EXPECT_EQ(resources.imageCount, 0);
    // Without images the first palette file overwrites the image palette slot.
    const struct {
        int slot;
        int file;
    } cases[] = {{9, 0}, {10, 1}, {100, 91}, {255, 246}};
    for (const auto& c : cases) {
        EXPECT_EQ(resources.paletteArray[c.slot][3 * 7], 7) << "slot " << c.slot;
        EXPECT_EQ(resources.paletteArray[c.slot][3 * 7 + 1], c.file % 256) << "slot " << c.slot;
        EXPECT_EQ(resources.paletteArray[c.slot][3 * 7 + 2], 248) << "slot " << c.slot;
    }
}

TEST_F(StartupTest, WithAnImagePaletteFilesStartAtSlot10) {
    // The image takes slot 9. a.map and b.MAP, accepted in capitals too, follow in slots 10 and
    // 11, giving 12 palettes. The green byte of entry 0 shows which file filled each slot.
    writeImage("picture.pcx", 40);
    writeText("a.map", mapText(1));
    writeText("b.MAP", mapText(2));
    ASSERT_EQ(loadStartupResources(), StartupResult::Loaded);
    EXPECT_EQ(resources.imageCount, 1);
    EXPECT_EQ(resources.paletteCount, 12);
    std::vector<uint8_t> imagePalette = pcxPalette(40);
    EXPECT_EQ(std::memcmp(resources.paletteArray[9], imagePalette.data(), kPaletteBytes), 0);
    EXPECT_EQ(resources.paletteArray[10][1], 1);
    EXPECT_EQ(resources.paletteArray[11][1], 2);
}

TEST_F(StartupTest, WaveColourMaps) {
    buildWaveColourMaps();
    // The entries go below 0 and above 255, so the maps hold more than byte values. Rows 4 and 6
    // are equal in every column.
    const struct {
        int row;
        int column;
        int entry;
    } cases[] = {
        {0, 128, 0},  {0, 0, 256},   {1, 0, -1},    {1, 128, 255}, {2, 37, 37},   {3, 37, 218},
        {4, 0, 255},  {4, 128, 127}, {5, 128, 382}, {5, 0, 254},   {6, 255, 254}, {8, 0, 128},
        {8, 200, 72}, {9, 128, 255}, {9, 0, 127},   {7, 64, 256},  {7, 0, 512},   {7, 255, 508},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(effects.colourMaps[c.row][c.column], c.entry) << "row " << c.row << " column " << c.column;
    }
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(effects.colourMaps[4][j], effects.colourMaps[6][j]) << j;
        // In row 7, columns 65..191 (within 64 of the middle value 128) are exactly 255, and every
        // other column is above 255.
        bool nearSilence = j > 128 - 64 && j < 128 + 64;
        if (nearSilence) {
            EXPECT_EQ(effects.colourMaps[7][j], 255) << "row 7, column " << j;
        } else {
            EXPECT_GT(effects.colourMaps[7][j], 255) << "row 7, column " << j;
        }
    }
}

TEST_F(StartupTest, WorkBufferFailureEndsTheRunWithAMessage) {
    // The hook makes the picture buffer allocation fail. Loading then leaves both buffers null,
    // and the run ends with a message and exit code 1, having presented nothing and restored the
    // pointer.
    engineTestHooks.failPictureAllocation = true;
    EXPECT_EQ(loadStartupResources(), StartupResult::NoPictureMemory);
    EXPECT_EQ(engine.workBuffer, nullptr);
    EXPECT_EQ(engine.secondBuffer, nullptr);

    settings.videoMode = 320;
    settings.frameRateLimit = 0;
    runVisualizer();
    EXPECT_EQ(lastRunError(), "Not enough memory for the picture buffers: the run was ended.");
    EXPECT_EQ(lastRunExitCode(), 1);
    EXPECT_EQ(display.presentedFrames(), 0);
    EXPECT_TRUE(display.pointerVisible());

    // Once the hook is cleared, a three-frame run succeeds, so the failed run left nothing behind
    // that blocks the next one.
    engineTestHooks.failPictureAllocation = false;
    setFrameLimit(3);
    runVisualizer();
    EXPECT_TRUE(lastRunError().empty());
    EXPECT_EQ(display.presentedFrames(), 3);
}

TEST_F(StartupTest, ImagePaletteBlockFailureEndsTheRunWith111AfterCleanUp) {
    // The hook makes the image palette block allocation fail. The run ends with exit code 111, but
    // only after it closes the screen, shows the pointer and frees the picture buffers.
    engineTestHooks.failImagePaletteAllocation = true;
    EXPECT_FALSE(loadPalettesAndImages());

    settings.videoMode = 320;
    settings.frameRateLimit = 0;
    runVisualizer();
    EXPECT_EQ(lastRunError(), "not enough memory for the image palettes");
    EXPECT_EQ(lastRunExitCode(), 111);
    EXPECT_EQ(display.presentedFrames(), 0);
    EXPECT_FALSE(display.isOpen()) << "the screen is closed before the program ends";
    EXPECT_TRUE(display.pointerVisible());
    EXPECT_EQ(engine.workBuffer, nullptr) << "the picture buffers are freed";
}

}  // namespace
}  // namespace lv::test
