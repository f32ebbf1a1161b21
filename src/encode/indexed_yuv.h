#pragma once
// Palette indices straight to YUV 4:2:0 through a 256-entry table, enlarged by a whole factor
// (nearest neighbour): the bytes libswscale's point conversion from 8-bit palettized pictures
// writes, without its passes over 15-bit intermediate rows. Limited-range BT.601, as the
// scaler's default matrix.
#include <cstdint>

namespace lv::encode {

// Each palette entry's luma and chroma.
struct YuvPalette {
    uint8_t y[256] = {};
    uint8_t u[256] = {};
    uint8_t v[256] = {};
};

// `rgb`: 768 bytes, red, green, blue per entry. The integer arithmetic is the scaler's own, so
// every one of the 2^24 colours comes out as it does there.
YuvPalette yuvPaletteOf(const uint8_t* rgb);

// Whether the table conversion gives the scaler's bytes for these sizes: the enlarged picture
// must be even both ways (each chroma sample then takes the bottom right pixel of its 2x2
// block, as the scaler does; at odd sizes it picks others).
bool indexedYuvFits(int32_t width, int32_t height, int32_t scale);

// The three planes of one picture of `width` x `height` indices (rows `pitch` bytes apart),
// enlarged `scale` times. `planes` and `strides`: Y, U, V, as an AVFrame holds them.
void indexedToYuv420(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t scale,
                     const YuvPalette& palette, uint8_t* const planes[3], const int strides[3]);

}  // namespace lv::encode
