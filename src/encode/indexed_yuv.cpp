#include "encode/indexed_yuv.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace lv::encode {

namespace {

// Fixed-point BT.601 coefficients scaled to the limited range (219 levels of luma, 224 of
// chroma), 15 fractional bits, rounded as the scaler rounds them: negative ones are the
// negated rounding of their magnitude.
constexpr int kShift = 15;
constexpr int coefficient(double value, int levels) {
    const double scaled = value * levels / 255 * (1 << kShift);
    return scaled < 0 ? -static_cast<int>(-scaled + 0.5) : static_cast<int>(scaled + 0.5);
}
constexpr int kRy = coefficient(0.299, 219), kGy = coefficient(0.587, 219), kBy = coefficient(0.114, 219);
constexpr int kRu = coefficient(-0.169, 224), kGu = coefficient(-0.331, 224), kBu = coefficient(0.500, 224);
constexpr int kRv = coefficient(0.500, 224), kGv = coefficient(-0.419, 224), kBv = coefficient(-0.081, 224);
// Offsets with the rounding half: 16.5 for luma, 128.5 for chroma.
constexpr int kLumaOffset = 33 << (kShift - 1);
constexpr int kChromaOffset = 257 << (kShift - 1);

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

uint8_t clampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

const uint8_t* sourceRow(const uint8_t* pixels, int32_t pitch, int32_t y) {
    return pixels + static_cast<ptrdiff_t>(y) * pitch;
}

uint8_t* planeRow(uint8_t* plane, int stride, int32_t y) { return plane + static_cast<ptrdiff_t>(y) * stride; }

// Eight indices through the table, read and written eight bytes at a time (the bytes of a
// word in memory order on a little-endian machine; elsewhere the caller's byte loop runs).
uint64_t eightThrough(const uint8_t* s, const uint8_t* table) {
    uint64_t indices;
    std::memcpy(&indices, s, sizeof indices);
    uint64_t out = 0;
    for (int k = 0; k < 8; ++k) out |= uint64_t{table[(indices >> (8 * k)) & 0xFF]} << (8 * k);
    return out;
}

// One row of luma from one row of indices, each repeated `scale` times.
void lumaRow(const uint8_t* s, int32_t width, int32_t scale, const uint8_t* table, uint8_t* d) {
    if (scale == 1) {
        int32_t x = 0;
        for (; kLittleEndian && x + 8 <= width; x += 8) {
            const uint64_t eight = eightThrough(s + x, table);
            std::memcpy(d + x, &eight, sizeof eight);
        }
        for (; x < width; ++x) d[x] = table[s[x]];
        return;
    }
    for (int32_t x = 0; x < width; ++x, d += scale) std::memset(d, table[s[x]], static_cast<size_t>(scale));
}

// One row of both chroma planes: sample x takes the picture pixel under output column 2x+1.
void chromaRow(const uint8_t* s, int32_t outputWidth, int32_t scale, const YuvPalette& palette, uint8_t* u,
               uint8_t* v) {
    const int32_t samples = outputWidth / 2;
    if (scale == 1) {
        for (int32_t x = 0; x < samples; ++x) {
            const uint8_t index = s[2 * x + 1];
            u[x] = palette.u[index];
            v[x] = palette.v[index];
        }
        return;
    }
    for (int32_t x = 0; x < samples; ++x) {
        const uint8_t index = s[(2 * x + 1) / scale];
        u[x] = palette.u[index];
        v[x] = palette.v[index];
    }
}

}  // namespace

YuvPalette yuvPaletteOf(const uint8_t* rgb) {
    YuvPalette p;
    for (int i = 0; i < 256; ++i) {
        const int r = rgb[3 * i];
        const int g = rgb[3 * i + 1];
        const int b = rgb[3 * i + 2];
        p.y[i] = clampByte((kRy * r + kGy * g + kBy * b + kLumaOffset) >> kShift);
        p.u[i] = clampByte((kRu * r + kGu * g + kBu * b + kChromaOffset) >> kShift);
        p.v[i] = clampByte((kRv * r + kGv * g + kBv * b + kChromaOffset) >> kShift);
    }
    return p;
}

bool indexedYuvFits(int32_t width, int32_t height, int32_t scale) {
    return width > 0 && height > 0 && scale > 0 && (width * scale) % 2 == 0 && (height * scale) % 2 == 0;
}

void indexedToYuv420(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t scale,
                     const YuvPalette& palette, uint8_t* const planes[3], const int strides[3]) {
    const int32_t outputWidth = width * scale;
    const int32_t outputHeight = height * scale;
    // Luma: each picture row made once and copied for the rows that repeat it.
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* first = planeRow(planes[0], strides[0], y * scale);
        lumaRow(sourceRow(pixels, pitch, y), width, scale, palette.y, first);
        for (int32_t k = 1; k < scale; ++k) {
            std::memcpy(planeRow(planes[0], strides[0], y * scale + k), first, static_cast<size_t>(outputWidth));
        }
    }
    // Chroma: row y takes the picture row under output row 2y+1.
    for (int32_t y = 0; y < outputHeight / 2; ++y) {
        chromaRow(sourceRow(pixels, pitch, (2 * y + 1) / scale), outputWidth, scale, palette,
                  planeRow(planes[1], strides[1], y), planeRow(planes[2], strides[2], y));
    }
}

}  // namespace lv::encode
