/*
 * Checks the frames a headless run writes with --dump-frames against the hashes it prints.
 * `readPng` reads each file through libpng into an `IndexedPng` without conversion. `frameHash`
 * then hashes its bytes the same way the program does, so a match shows the file holds the frame
 * that was shown. A second test covers writing only every k-th frame and the cases where a frame
 * or its folder cannot be written.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// Holds the file exactly as stored: raw rows, and the palette only if the file has one. `ok` is
// set only after a full read.
struct IndexedPng {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = -1;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // red, green, blue per entry
};

// Reads a PNG with libpng's own row interface, without conversions.
bool readPng(const char* path, IndexedPng& out) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on any read error. Everything opened so far is freed and the read
    // counts as failed. A failed create also arrives here, because info is then null.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.colourType = png_get_color_type(png, info);
    png_colorp entries = nullptr;
    int count = 0;
    // Only palette files carry a PLTE chunk, so for RGB files the palette stays empty.
    if (png_get_PLTE(png, info, &entries, &count) != 0) {
        out.palette.resize(static_cast<size_t>(count) * 3);
        for (int i = 0; i < count; ++i) {
            out.palette[3 * i] = entries[i].red;
            out.palette[3 * i + 1] = entries[i].green;
            out.palette[3 * i + 2] = entries[i].blue;
        }
    }
    // Pixels are read only at 8 bits per sample. At any other depth, pixels stays empty, so the
    // size check in the test fails.
    if (out.bitDepth == 8) {
        const size_t rowBytes = png_get_rowbytes(png, info);
        out.pixels.resize(rowBytes * out.height);
        // One row per call and no transforms set, so each row is rowBytes long: width bytes for
        // palette images, width × 3 for RGB.
        for (uint32_t y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + y * rowBytes, nullptr);
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    out.ok = true;
    return true;
}

// The hash --print-frame-hashes prints: FNV-1a over the rows, then the palette.
std::string frameHash(const IndexedPng& image) {
    // The standard 64-bit FNV offset basis; the multiplier below is the 64-bit FNV prime.
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : image.pixels) hash = (hash ^ b) * 1099511628211ull;
    for (uint8_t b : image.palette) hash = (hash ^ b) * 1099511628211ull;
    char text[17];
    // Sixteen hex digits and the terminating NUL need exactly 17 bytes.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Each file holds the frame shown, as --print-frame-hashes saw it: indexed PNGs for the 8-bit
// picture, RGB ones for the 3D view.
TEST(FrameExport, HeadlessRunsWritePngsOfWhatWasShown) {
    const struct {
        const char* options;
        int colourType;
        size_t bytesPerPixel;
    } cases[] = {{"--no-3d", PNG_COLOR_TYPE_PALETTE, 1}, {"", PNG_COLOR_TYPE_RGB, 3}};
    for (const auto& c : cases) {
        ScopedTempDir dir;
        // The frames go two folders deep inside the temporary folder, so the program must create
        // nested folders.
        const std::string out = (dir.path() / "frames" / "run").string();
        ProgramResult run = runProgram(std::string("--headless --demo --frames 3 --seed 1 --print-frame-hashes ") +
                                       c.options + " --dump-frames " + out);
        ASSERT_EQ(run.status, 0) << run.output;
        for (int n = 1; n <= 3; ++n) {
            char name[32];
            // File numbers start at 1 and are padded to six digits: frame-000001.png.
            std::snprintf(name, sizeof name, "/frame-%06d.png", n);
            IndexedPng image;
            ASSERT_TRUE(readPng((out + name).c_str(), image)) << name;
            EXPECT_EQ(image.width, 640u);
            EXPECT_EQ(image.height, 480u);
            EXPECT_EQ(image.bitDepth, 8);
            EXPECT_EQ(image.colourType, c.colourType);
            // 768 is 256 palette entries of 3 bytes each; RGB files have no palette.
            EXPECT_EQ(image.palette.size(), c.bytesPerPixel == 1 ? 768u : 0u);
            ASSERT_EQ(image.pixels.size(), 640u * 480u * c.bytesPerPixel);
            const std::string line = "frame " + std::to_string(n) + " " + frameHash(image);
            EXPECT_NE(run.output.find(line), std::string::npos) << "the file holds the frame shown: " << line;
        }
        // --frames 3 writes exactly three files and no more.
        EXPECT_FALSE(std::filesystem::exists(out + "/frame-000004.png"));
    }
}

TEST(FrameExport, EveryKthFrameAndUnwritableDirectories) {
    ScopedTempDir dir;
    ProgramResult run = runProgram("--headless --no-3d --video-mode 320 --frames 5 --seed 1 --dump-every 2 --dump-frames k");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("k")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // With --dump-every 2 over five frames, only frames 2 and 4 are written.
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000002.png", "frame-000004.png"}));
    IndexedPng image;
    ASSERT_TRUE(readPng("k/frame-000002.png", image));
    EXPECT_EQ(image.width, 320u);
    // --video-mode 320 gives a 320 × 200 picture.
    EXPECT_EQ(image.height, 200u);

    // A frame that cannot be written ends the run with an error.
    std::filesystem::create_directories("late/frame-000002.png");
    ProgramResult failed = runProgram("--headless --frames 5 --seed 1 --dump-frames late");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find("frame-000002.png"), std::string::npos) << failed.output;
    EXPECT_TRUE(std::filesystem::exists("late/frame-000001.png"));
    EXPECT_FALSE(std::filesystem::exists("late/frame-000003.png")) << "the run ended at the failed frame";

    writeText("plain-file", "x");
    // A plain file where a folder is needed stops the frame folder from being created, and the run
    // ends with status 1.
    ProgramResult blocked = runProgram("--headless --frames 2 --dump-frames plain-file/frames");
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.output.find("frame directory"), std::string::npos) << blocked.output;
}

}  // namespace
}  // namespace lv::test
