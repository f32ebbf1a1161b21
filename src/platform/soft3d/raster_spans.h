#pragma once
// The span kernels behind SoftwareRasterizer::drawTriangle, one per instruction set. Each fills
// whole groups of pixels of one row (4 for SSE2, 8 for AVX2): the three edge tests and the
// depth test give a mask, the edge values are stepped side by side in 32-bit lanes, and colour
// and depth are blended in under the mask, so no pixel takes a branch of its own. A pixel gets
// exactly the operations shadePixel gives it, in the same order, so every path draws the same
// bits.
#include <cstdint>

namespace lv::rasterspan {

// A pixel of a colour buffer: red, green, blue and a byte that stays 0, so that a group of
// pixels is whole words and is blended and stored in one piece.
constexpr int32_t kPixelBytes = 4;

// What a kernel needs of a triangle whose edge values stay within 32 bits over its box widened
// by a group on either side (the caller checks that).
struct SpanSetup {
    int32_t step[3];       // change of each edge value one pixel to the right
    int32_t threshold[3];  // a pixel is covered when each edge value is above its threshold
    float base[4];         // reciprocal depth, red, green, blue at vertex 0
    float k1[4];           // change per unit of edge 1's value
    float k2[4];           // change per unit of edge 2's value
    int32_t rowStep[3];    // change of each edge value one row down (used by the box kernels)
};

// Fills `groups` groups of the row starting at pixel x0 (edge values `edge` there). `depth`
// and `rgb` point at pixel x0 of the depth row and the colour row (kPixelBytes a pixel); every
// pixel of every group must lie on the screen.
// The box kernels fill the same `groups` groups of each of `rows` rows, one below the other
// (`stride` pixels apart), with the edge values stepped by rowStep from one row to the next:
// a small triangle's whole box in one call, with no span worked out per row. The rasterizer
// sends them boxes at most kBoxWidth pixels wide; up to that width testing every group of the
// box costs less than working out each row's span (measured on landscapes with both kernels).
constexpr int32_t kBoxWidth = 48;
#if defined(__SSE2__)
constexpr int32_t kSse2Group = 4;
void fillGroupsSse2(const SpanSetup& s, const int32_t edge[3], int32_t groups, float* depth, uint8_t* rgb);
void fillBoxSse2(const SpanSetup& s, const int32_t edge[3], int32_t groups, int32_t rows, int32_t stride, float* depth,
                 uint8_t* rgb);
// The colour bytes of `groups` groups of pixels, kPixelBytes each, written three to a pixel
// (red, green, blue) as the display takes a frame.
void packPixelsSse2(const uint8_t* pixels, int32_t groups, uint8_t* rgb);
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define LV_RASTER_AVX2 1
constexpr int32_t kAvx2Group = 8;
void fillGroupsAvx2(const SpanSetup& s, const int32_t edge[3], int32_t groups, float* depth, uint8_t* rgb);
void fillBoxAvx2(const SpanSetup& s, const int32_t edge[3], int32_t groups, int32_t rows, int32_t stride, float* depth,
                 uint8_t* rgb);
void packPixelsAvx2(const uint8_t* pixels, int32_t groups, uint8_t* rgb);
#endif

}  // namespace lv::rasterspan
