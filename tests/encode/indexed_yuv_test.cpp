// Palette indices to YUV 4:2:0 through the table: byte for byte what libswscale's point
// conversion writes, at every size and whole enlargement the table takes, for any colour.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <string>
#include <vector>

#include "encode/indexed_yuv.h"
#include "encode/video_track.h"

namespace lv::encode {
namespace {

// The three planes of one YUV 4:2:0 picture, made by the scaler or by the table.
struct Planes {
    uint8_t* data[4] = {};
    int strides[4] = {};
    int width = 0;
    int height = 0;
    Planes(int w, int h) : width(w), height(h) { av_image_alloc(data, strides, w, h, AV_PIX_FMT_YUV420P, 32); }
    ~Planes() { av_freep(&data[0]); }
    Planes(const Planes&) = delete;
    Planes& operator=(const Planes&) = delete;
};

// The first differing byte as "plane p, row y, column x", or empty.
std::string firstDifference(const Planes& a, const Planes& b) {
    for (int p = 0; p < 3; ++p) {
        const int rows = p == 0 ? a.height : a.height / 2;
        const int columns = p == 0 ? a.width : a.width / 2;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const int ours = a.data[p][y * a.strides[p] + x];
                const int theirs = b.data[p][y * b.strides[p] + x];
                if (ours != theirs) {
                    return "plane " + std::to_string(p) + ", row " + std::to_string(y) + ", column " +
                           std::to_string(x) + ": " + std::to_string(ours) + " against " + std::to_string(theirs);
                }
            }
        }
    }
    return {};
}

void scaleWithSwscale(const uint8_t* pixels, int pitch, int width, int height, int scale, const uint8_t* rgb,
                      Planes& out) {
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_PAL8, width * scale, height * scale,
                                        AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    ASSERT_NE(scaler, nullptr);
    const uint8_t* planes[4] = {pixels, reinterpret_cast<const uint8_t*>(palette), nullptr, nullptr};
    const int strides[4] = {pitch, 0, 0, 0};
    sws_scale(scaler, planes, strides, 0, height, out.data, out.strides);
    sws_freeContext(scaler);
}

uint32_t gState = 1;
uint8_t nextByte() {
    gState = gState * 214013u + 2531011u;
    return static_cast<uint8_t>(gState >> 16);
}

// The video modes and the 3D view's size, odd-sized pictures that enlarge to even sizes, and
// rows with padding after them.
TEST(IndexedYuvTest, GivesTheScalersBytesAtEverySizeAndEnlargement) {
    struct Case {
        int width, height, scale, padding;
    };
    const Case cases[] = {
        {320, 200, 1, 0}, {320, 200, 3, 5}, {640, 480, 1, 0}, {640, 480, 2, 0}, {800, 600, 1, 7},
        {1024, 768, 1, 0}, {64, 48, 4, 1},  {2, 2, 1, 0},     {33, 17, 2, 3},   {35, 21, 4, 0},
    };
    for (const Case& c : cases) {
        const int pitch = c.width + c.padding;
        std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * c.height);
        for (uint8_t& p : pixels) p = nextByte();
        std::vector<uint8_t> rgb(768);
        for (uint8_t& b : rgb) b = nextByte();
        ASSERT_TRUE(indexedYuvFits(c.width, c.height, c.scale)) << c.width << "x" << c.height << " x" << c.scale;
        Planes theirs(c.width * c.scale, c.height * c.scale);
        Planes ours(c.width * c.scale, c.height * c.scale);
        scaleWithSwscale(pixels.data(), pitch, c.width, c.height, c.scale, rgb.data(), theirs);
        indexedToYuv420(pixels.data(), pitch, c.width, c.height, c.scale, yuvPaletteOf(rgb.data()), ours.data,
                        ours.strides);
        EXPECT_EQ(firstDifference(ours, theirs), "") << c.width << "x" << c.height << " x" << c.scale;
    }
}

// Colours across the whole cube, 256 at a time as one palette shown in 2x2 blocks: every
// seventh pair of red and green with all 256 blues, the rounding edges of the fixed-point sums
// among them.
TEST(IndexedYuvTest, TurnsColoursAcrossTheWholeCubeAsTheScalerDoes) {
    constexpr int kSide = 32;
    std::vector<uint8_t> blocks(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) blocks[y * kSide + x] = static_cast<uint8_t>((y / 2) * 16 + x / 2);
    Planes theirs(kSide, kSide);
    Planes ours(kSide, kSide);
    std::vector<uint8_t> rgb(768);
    int differing = 0;
    for (uint32_t base = 0; base < (1u << 24) && differing < 5; base += 7 * 256) {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t colour = base + i;
            rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
            rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
            rgb[3 * i + 2] = static_cast<uint8_t>(colour);
        }
        scaleWithSwscale(blocks.data(), kSide, kSide, kSide, 1, rgb.data(), theirs);
        indexedToYuv420(blocks.data(), kSide, kSide, kSide, 1, yuvPaletteOf(rgb.data()), ours.data, ours.strides);
        const std::string difference = firstDifference(ours, theirs);
        if (!difference.empty()) {
            ++differing;
            ADD_FAILURE() << "colours from " << base << ": " << difference;
        }
    }
}

TEST(IndexedYuvTest, TakesOnlyPicturesThatEnlargeToEvenSizes) {
    struct Case {
        int width, height, scale;
        bool fits;
    };
    const Case cases[] = {
        {640, 480, 1, true}, {321, 200, 1, false}, {320, 201, 1, false}, {321, 201, 2, true},
        {321, 201, 3, false}, {0, 480, 1, false},  {640, 480, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(indexedYuvFits(c.width, c.height, c.scale), c.fits) << c.width << "x" << c.height << " x" << c.scale;
    }
}

// The video stream checks the table against the scaler as it opens and takes it for 8-bit
// pictures that enlarge to even sizes; RGB pictures and odd sizes stay with the scaler.
TEST(IndexedYuvTest, TheVideoStreamTakesTheTableForEightBitPicturesOfEvenSize) {
    struct Case {
        const char* muxer;
        const char* encoder;
        int width, height, scale;
        PictureKind kind;
        bool throughTable;
    };
    const Case cases[] = {
        {"mp4", "libx264", 64, 48, 1, PictureKind::Indexed, true},
        {"mp4", "libx264", 33, 17, 2, PictureKind::Indexed, true},
        {"mp4", "libx264", 64, 48, 1, PictureKind::Rgb, false},
        {"webm", "libvpx-vp9", 65, 49, 1, PictureKind::Indexed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoder) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // The Windows FFmpeg carries only the H.264 side of these (no WebM, no VP9).
        if (av_guess_format(c.muxer, nullptr, nullptr) == nullptr || avcodec_find_encoder_by_name(c.encoder) == nullptr)
            continue;
        AVFormatContext* out = nullptr;
        ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, c.muxer, nullptr), 0);
        {
            VideoTrack track;
            VideoSettings settings;
            settings.scale = c.scale;
            std::string error;
            ASSERT_TRUE(track.add(out, c.encoder, settings, error)) << error;
            ASSERT_TRUE(track.open(c.width, c.height, c.kind, error)) << error;
            EXPECT_EQ(track.convertsThroughTable(), c.throughTable);
        }
        avformat_free_context(out);
    }
}

}  // namespace
}  // namespace lv::encode
