#pragma once
// Pictures turned into 32-bit texels and enlarged in one pass, so that the renderer only copies
// them to the window: the picture fills the largest 4:3 area that fits, centred, nearest
// neighbour throughout; a whole number of texels per picture pixel when the sizes allow.
#include <cstdint>

namespace lv {

// Where a picture `width` pixels wide lands in an output of the given size: the largest 4:3
// area (width x width * 3 / 4 enlarged) that fits, centred. All zero when the output is smaller
// than the picture (the renderer then shrinks it).
struct ScaledArea {
    int32_t factor = 0;  // texels per picture pixel across when whole, 0 for a fractional stretch
    int32_t x = 0;  // the area's top left corner in the output
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
ScaledArea scaledAreaFor(int32_t width, int32_t outputWidth, int32_t outputHeight);

// How a 32-bit texel holds eight-bit red, green and blue, and the bits set in every texel.
struct TexelLayout {
    uint32_t opaque = 0;
    int32_t redShift = 16;
    int32_t greenShift = 8;
    int32_t blueShift = 0;
};

// A width x height picture into area.width x area.height texels: texel (x, y) takes picture
// pixel (x * width / area.width, y * height / area.height).
//
// Palette indices (rows sourcePitch bytes apart) through a 256-entry table of texels.
void scaleIndexedRows(const uint8_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                      const uint32_t* colours, const ScaledArea& area, uint8_t* dest, int32_t destPitch);
// Red, green, blue bytes (rows width x 3 bytes apart).
void scaleRgbRows(const uint8_t* rgb, int32_t width, int32_t height, const TexelLayout& layout,
                  const ScaledArea& area, uint8_t* dest, int32_t destPitch);
// The same as scaleIndexedRows where `dest` already shows `previous` (the last picture, rows
// `width` bytes apart) through the same table and area: at twice the size only the runs of 32
// pixels that changed are written again, which spares most of the memory traffic where the
// picture stands still; other sizes are written whole. `previous` then holds the new picture.
void scaleIndexedRowsChanged(const uint8_t* source, int32_t sourcePitch, uint8_t* previous, int32_t width,
                             int32_t height, const uint32_t* colours, const ScaledArea& area, uint8_t* dest,
                             int32_t destPitch);
// The same two texel by texel: the plain forms the two above must match.
void scaleIndexedRowsPlain(const uint8_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                           const uint32_t* colours, const ScaledArea& area, uint8_t* dest, int32_t destPitch);
void scaleRgbRowsPlain(const uint8_t* rgb, int32_t width, int32_t height, const TexelLayout& layout,
                       const ScaledArea& area, uint8_t* dest, int32_t destPitch);

}  // namespace lv
