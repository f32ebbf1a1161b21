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

}  // namespace lv
