#pragma once
#include <array>
#include <cstdint>

namespace lv {

// 8x14 bitmap font in the code page 437 layout: a header (height 14, width - 1 = 7, 0, 0),
// then 256 glyphs of 14 rows, top row first, bit 7 the leftmost column.
constexpr int32_t kFontHeight = 14;
constexpr int32_t kFontWidth = 8;
constexpr int32_t kFontHeaderBytes = 4;
constexpr int32_t kFontBytes = kFontHeaderBytes + 256 * kFontHeight;
extern const std::array<uint8_t, kFontBytes> font8x14;
inline const uint8_t* fontGlyph(uint8_t code) {
    return font8x14.data() + kFontHeaderBytes + code * kFontHeight;
}

// Draws text into the work area in palette index `colour` (its low 8 bits), each font pixel
// a scale x scale block, the top-left corner at column x, row y. With a display mode other
// than the first, rows are mirrored: a pixel of row py lands on row 199 - py. Nothing is
// clipped at the work area's right edge (the text runs on into the next row), but nothing is
// written outside the buffer.
void drawText(int32_t x, int32_t y, int32_t scale, int32_t colour, const char* text);

// The twenty silence messages, 19 characters each, centred in their 19 columns.
constexpr int32_t kSilenceMessageLength = 19;
const char* silenceMessage(int32_t index);

}  // namespace lv
