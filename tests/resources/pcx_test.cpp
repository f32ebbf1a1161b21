/*
 * Exercises loadImage, which reads a PCX file into a PcxImage and may copy the file's palette into
 * resources.paletteArray at a slot, along with configureImageLoader, whose option string decides
 * whether palettes are read. Each test writes bytes built by the pcxFile helpers into a temporary
 * folder, loads them through the fixture and compares the pixels against expected rows. Before
 * every test the fixture fills palette slot kSlot with a marker byte, so slotUntouched can tell
 * whether a load wrote the palette. Loaded pads the stored rows to the full height with zeros,
 * because a PcxImage may hold fewer rows than it reports.
 */
#include "resources/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "resources/resource_state.h"
#include "support/pcx_builder.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

constexpr int32_t kSlot = 20;
// Marker byte for the palette slot: any other byte found there after a load means the loader wrote
// the slot.
constexpr uint8_t kSlotFill = 0xEE;

struct Loaded {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    // Row-major lookup: pixel (x, y) sits at y * width + x, so (639, 1) of a 640-wide image is
    // index 1279.
    uint8_t at(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class PcxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader's options are global, so each test starts from options under which palettes
        // are read.
        configureImageLoader("-e0 -c");
        std::memset(resources.paletteArray[kSlot], kSlotFill, kPaletteBytes);
    }

    // Writes the bytes as image.pcx and loads them into slot kSlot. Only storedBytes(image) bytes
    // exist, which can be fewer than width * height, so they are copied into a zeroed full-size
    // vector. A failed load must leave image.pixels null.
    Loaded load(const std::vector<uint8_t>& file) {
        writeBytes("image.pcx", file);
        PcxImage image;
        Loaded result;
        result.ok = loadImage("image.pcx", kSlot, image);
        if (result.ok) {
            result.width = image.width;
            result.height = image.height;
            // The rows below the stored ones read as 0.
            result.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
            std::copy_n(image.pixels.get(), storedBytes(image), result.pixels.begin());
        } else {
            EXPECT_EQ(image.pixels, nullptr);
        }
        return result;
    }

    // True when every byte of the slot still holds kSlotFill.
    bool slotUntouched() const {
        for (uint8_t b : resources.paletteArray[kSlot]) {
            if (b != kSlotFill) return false;
        }
        return true;
    }

    ScopedTempDir dir;
};

// Bytes of 192 and up carry a run count in their low six bits and repeat the next byte: 193 gives
// a count of 1, 255 a count of 63 and 0xC3 a count of 3. That is how a literal 200, itself at
// least 192, has to be stored. The width is set to the expected length so that one row takes
// exactly the decoded bytes.
TEST_F(PcxTest, RunLengthBytesDecode) {
    const struct {
        const char* what;
        std::vector<uint8_t> body;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"193,7 gives one 7", {193, 7}, {7}},
        {"255,9 gives 63 nines", {255, 9}, std::vector<uint8_t>(63, 9)},
        {"192,4 gives one 4", {192, 4, 5}, {4, 5}},
        {"bytes below 192 are literal", {0, 1, 191}, {0, 1, 191}},
        {"a run of 200s", {0xC3, 200, 17}, {200, 200, 200, 17}},
    };
    for (const auto& c : cases) {
        Loaded image = load(pcxFile(pcxOfSize(static_cast<uint16_t>(c.expected.size()), 1), c.body));
        ASSERT_TRUE(image.ok) << c.what;
        EXPECT_EQ(image.pixels, c.expected) << c.what;
    }
}

TEST_F(PcxTest, RunCrossesIntoTheNextRow) {
    // 0xC6 repeats 3 six times in a 4-wide image, so the run fills row 0 and spills two pixels
    // into row 1, where 1 and 2 finish it.
    Loaded image = load(pcxFile(pcxOfSize(4, 2), {0xC6, 3, 1, 2}));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{3, 3, 3, 3, 3, 3, 1, 2}));
}

// With encoding 0 every byte is a pixel, including 250 and 192, which would otherwise start runs.
// Each 4-byte line holds 3 pixels, and its fourth byte, 99, is skipped.
TEST_F(PcxTest, RawEncodingTakesEveryByteAndDropsRowPadding) {
    PcxHeaderFields h = pcxOfSize(3, 2);
    h.encoding = 0;
    h.bytesPerLine = 4;
    Loaded image = load(pcxFile(h, {1, 250, 3, 99, 192, 5, 6, 99}));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 250, 3, 192, 5, 6}));
}

// A 320x200 image encoded by pcxEncode, with the value changing every 7 pixels so that runs and
// literals mix.
TEST_F(PcxTest, FullImageWithPaletteFillsTheSlotAtFullRange) {
    std::vector<uint8_t> pixels(320 * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i / 7) % 256);
    Loaded image = load(pcxFile(pcxOfSize(320, 200), pcxEncode(pixels)));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    EXPECT_EQ(image.pixels, pixels);
    // The palette bytes must land in the slot as stored: red 255 for entry 255 shows that they are
    // not cut down to a smaller range.
    for (int i : {0, 1, 63, 200, 255}) {
        EXPECT_EQ(resources.paletteArray[kSlot][3 * i], i) << "entry " << i << " red, not scaled down";
        EXPECT_EQ(resources.paletteArray[kSlot][3 * i + 1], 255 - i);
        EXPECT_EQ(resources.paletteArray[kSlot][3 * i + 2], i ^ 0x5A);
    }
}

// Only versions 5 and 2 read the palette, and an "-e255" option turns reading off. Bits and planes
// matter too: 4 bits in 1 plane leaves the slot alone, while 4 bits in 2 planes or 8 bits in 0
// planes writes it.
TEST_F(PcxTest, PaletteIsReadOnlyForVersions2And5WithPaletteReadingOn) {
    const struct {
        uint8_t version;
        const char* options;
        uint8_t bits;
        uint8_t planes;
        bool paletteRead;
    } cases[] = {
        {5, "-e0 -c", 8, 1, true},  {2, "-e0 -c", 8, 1, true},   {3, "-e0 -c", 8, 1, false},
        {0, "-e0 -c", 8, 1, false}, {5, "-e255 -c", 8, 1, false}, {5, "/E12", 8, 1, true},
        {5, "-e0", 4, 1, false},    {5, "-e0", 4, 2, true},       {5, "-e0", 8, 0, true},
    };
    for (const auto& c : cases) {
        configureImageLoader(c.options);
        // Each case marks the slot again, because an earlier case may have written it.
        std::memset(resources.paletteArray[kSlot], kSlotFill, kPaletteBytes);
        PcxHeaderFields h = pcxOfSize(2, 2);
        h.version = c.version;
        h.bitsPerPixel = c.bits;
        h.planes = c.planes;
        Loaded image = load(pcxFile(h, {1, 2, 3, 4}));
        ASSERT_TRUE(image.ok) << int(c.version) << " " << c.options;
        EXPECT_EQ(!slotUntouched(), c.paletteRead) << "version " << int(c.version) << " " << c.options
                                                   << " bits " << int(c.bits) << " planes " << int(c.planes);
    }
}

// Version 3 is accepted, but its palette is ignored.
TEST_F(PcxTest, Version3KeepsThePixelsAndTheSlotsPalette) {
    PcxHeaderFields h = pcxOfSize(2, 1);
    h.version = 3;
    Loaded image = load(pcxFile(h, {8, 9}));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{8, 9}));
    EXPECT_TRUE(slotUntouched());
}

// For the 480-row images, only rows whose position counted from minY stays under 200 are decoded:
// minY 0 gives 200 rows, 150 gives 50 and 250 gives none. A 199-row image decodes all 199 rows
// even from minY 150. Rows that are not decoded read as 0 through Loaded's padding.
TEST_F(PcxTest, OnlyRowsAboveY200OfATallImageAreDecoded) {
    const struct {
        uint16_t height;
        uint16_t minY;
        uint32_t decodedRows;
    } cases[] = {{480, 0, 200}, {480, 150, 50}, {480, 250, 0}, {199, 150, 199}, {200, 0, 200}};
    for (const auto& c : cases) {
        PcxHeaderFields h = pcxOfSize(640, c.height);
        h.minY = c.minY;
        // maxY is inclusive, so the rows span minY through minY + height - 1.
        h.maxY = static_cast<uint16_t>(c.minY + c.height - 1);
        std::vector<uint8_t> pixels(640 * static_cast<size_t>(c.height), 1);
        Loaded image = load(pcxFile(h, pcxEncode(pixels)));
        ASSERT_TRUE(image.ok);
        ASSERT_EQ(image.height, c.height);
        for (uint32_t y = 0; y < image.height; ++y) {
            uint8_t expected = y < c.decodedRows ? 1 : 0;
            ASSERT_EQ(image.at(0, y), expected) << "height " << c.height << " min y " << c.minY << " row " << y;
            ASSERT_EQ(image.at(639, y), expected);
        }
    }
}

// A 16384 x 16384 header with a tiny body. The buffer holds only the rows that decode, width *
// storedRows bytes, bounded by kMaxImageSide * kImageDecodeRows, not the full area. minY 199
// leaves 1 row and minY 250 none, while a 1-pixel width still stores 200 rows.
TEST_F(PcxTest, TheLargestHeaderCostsOnlyTheRowsThatDecode) {
    const struct {
        uint16_t maxX, maxY, minY;
        uint32_t storedRows;
    } cases[] = {{16383, 16383, 0, 200}, {16383, 16383, 199, 1}, {16383, 16383 + 250, 250, 0}, {0, 16383, 0, 200}};
    for (const auto& c : cases) {
        PcxHeaderFields h = pcxOfSize(1, 1);
        h.maxX = c.maxX;
        h.minY = c.minY;
        h.maxY = c.maxY;
        // The body 0xC1, 9 sets only the first pixel.
        writeBytes("image.pcx", pcxFile(h, {0xC1, 9}));
        PcxImage image;
        ASSERT_TRUE(loadImage("image.pcx", kSlot, image)) << c.maxX << "x" << c.maxY;
        EXPECT_EQ(image.width, c.maxX + 1u);
        EXPECT_EQ(image.height, c.maxY - c.minY + 1u);
        EXPECT_EQ(image.storedRows, c.storedRows);
        EXPECT_EQ(storedBytes(image), static_cast<size_t>(image.width) * c.storedRows);
        EXPECT_LE(storedBytes(image), size_t{kMaxImageSide} * kImageDecodeRows);
        if (c.storedRows > 0) {
            EXPECT_EQ(image.row(0)[0], 9);
        }
    }
}

// Every case fails the load and leaves the palette slot as it was. maxX 16384 is one past the
// 16383 accepted in TheLargestHeaderCostsOnlyTheRowsThatDecode.
TEST_F(PcxTest, BadHeadersAreRejectedWithoutTouchingTheSlot) {
    const struct {
        const char* what;
        PcxHeaderFields header;
    } cases[] = {
        {"manufacturer 11", [] { auto h = pcxOfSize(2, 2); h.manufacturer = 11; return h; }()},
        {"version 1", [] { auto h = pcxOfSize(2, 2); h.version = 1; return h; }()},
        {"version 4", [] { auto h = pcxOfSize(2, 2); h.version = 4; return h; }()},
        {"encoding 2", [] { auto h = pcxOfSize(2, 2); h.encoding = 2; return h; }()},
        {"five planes", [] { auto h = pcxOfSize(2, 2); h.planes = 5; return h; }()},
        {"max x below min x", [] { auto h = pcxOfSize(2, 2); h.minX = 10; h.maxX = 9; return h; }()},
        {"max y below min y", [] { auto h = pcxOfSize(2, 2); h.minY = 10; h.maxY = 3; return h; }()},
        {"too wide", [] { auto h = pcxOfSize(2, 2); h.maxX = 16384; return h; }()},
        {"too tall", [] { auto h = pcxOfSize(2, 2); h.maxY = 65535; return h; }()},
        {"both huge", [] { auto h = pcxOfSize(2, 2); h.maxX = 65535; h.maxY = 65535; return h; }()},
    };
    for (const auto& c : cases) {
        Loaded image = load(pcxFile(c.header, {1, 2, 3, 4}));
        EXPECT_FALSE(image.ok) << c.what;
        EXPECT_TRUE(slotUntouched()) << c.what;
    }
}

TEST_F(PcxTest, ShortOrMissingFilesAreRejected) {
    std::vector<uint8_t> header = pcxHeader(pcxOfSize(2, 2));
    // 127 bytes is one short of the 128-byte PCX header, so the header itself cannot be read.
    EXPECT_FALSE(load(std::vector<uint8_t>(header.begin(), header.begin() + 127)).ok);
    EXPECT_FALSE(load({}).ok);
    PcxImage image;
    EXPECT_FALSE(loadImage("no-such-file.pcx", kSlot, image));
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_TRUE(slotUntouched());
}

TEST_F(PcxTest, UndecodedPixelsAreZero) {
    {  // bytes per line below the width: the rest of each row stays 0
        PcxHeaderFields h = pcxOfSize(4, 2);
        h.bytesPerLine = 2;
        Loaded image = load(pcxFile(h, {5, 6, 7, 8}, false));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.pixels, (std::vector<uint8_t>{5, 6, 0, 0, 7, 8, 0, 0}));
    }
    {  // bytes per line 0: nothing is taken
        PcxHeaderFields h = pcxOfSize(3, 1);
        h.bytesPerLine = 0;
        Loaded image = load(pcxFile(h, {5, 6, 7}, false));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 0}));
    }
    {  // a truncated file, also in the middle of a run, decodes with zeros
        // 0xC2 asks for two copies of a byte the file does not have, so after the 4 the rest of
        // the 3x3 image stays 0.
        Loaded image = load(pcxFile(pcxOfSize(3, 3), {4, 0xC2}, false));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.pixels, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    {  // 1 bit per pixel: accepted, nothing decoded
        PcxHeaderFields h = pcxOfSize(8, 2);
        h.bitsPerPixel = 1;
        Loaded image = load(pcxFile(h, {0xC9, 0xFF}));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.pixels, std::vector<uint8_t>(16, 0));
        EXPECT_TRUE(slotUntouched());
    }
}

// Per the table, an -e or /e option of 255, in either case and anywhere in the string, turns
// palette reading off. Another value, a missing prefix or an empty string leaves it on.
TEST_F(PcxTest, ConfigureSetsThePaletteSwitch) {
    const struct {
        const char* options;
        bool reads;
    } cases[] = {{"-e0 -c", true}, {"-E255", false}, {"/e255 -c", false}, {"-c /e7", true},
                 {"e255", true},   {"", true},       {"  -e255  ", false}};
    for (const auto& c : cases) {
        configureImageLoader(c.options);
        EXPECT_EQ(imageLoaderReadsPalettes(), c.reads) << '"' << c.options << '"';
    }
}

}  // namespace
}  // namespace lv::test
