#pragma once
#include <cstdint>

namespace lv {

// 8x14 bitmap font: header (height 14, width - 1 = 7, 0, 0), then 256 glyphs of 14 rows,
// bit 7 the leftmost column.
constexpr int32_t kFontHeight = 14;
constexpr int32_t kFontWidth = 8;
extern const uint8_t font8x14[4 + 256 * 14];
inline const uint8_t* fontGlyph(uint8_t code) { return font8x14 + 4 + code * kFontHeight; }

// Draws text into the work area in palette index `colour`, each font pixel a scale x scale
// block. With a display mode other than the first, rows are mirrored around row 199 - y.
void drawText(int32_t x, int32_t y, int32_t scale, int32_t colour, const char* text);

// The twenty silence messages, 19 characters each.
const char* silenceMessage(int32_t index);

}  // namespace lv
