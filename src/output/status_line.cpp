/*
 * Draws text in the program's bitmap font straight into a surface, using the palette entries
 * closest to white and black by squared RGB distance. Each glyph row is a byte read from the high
 * bit down, one bit per pixel column. A character that would cross the right edge ends the text,
 * and rows past the surface height are not drawn.
 */
#include "output/status_line.h"

#include "core/font.h"

namespace lv {

uint8_t nearestEntry(const PaletteEntry* palette, uint8_t red, uint8_t green, uint8_t blue) {
    int32_t best = 0;
    int32_t bestDistance = 1 << 30;
    for (int32_t i = 0; i < 256; ++i) {
        int32_t dr = palette[i].red - red;
        int32_t dg = palette[i].green - green;
        int32_t db = palette[i].blue - blue;
        int32_t distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on ties, so entry 0 wins among several
        // equal blacks.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

void drawStatusText(const LockedSurface& surface, const char* text, const PaletteEntry* shown) {
    const uint8_t white = nearestEntry(shown, 255, 255, 255);
    const uint8_t black = nearestEntry(shown, 0, 0, 0);
    int32_t x = 0;
    for (const char* c = text; *c != '\0'; ++c, x += kFontWidth) {
        if (x + kFontWidth > surface.width) break;
        const uint8_t* glyph = fontGlyph(static_cast<uint8_t>(*c));
        for (int32_t row = 0; row < kFontHeight && row < surface.height; ++row) {
            uint8_t* dest = surface.pixels + static_cast<size_t>(row) * surface.pitch + x;
            for (int32_t col = 0; col < kFontWidth; ++col) {
                dest[col] = ((glyph[row] >> (7 - col)) & 1) != 0 ? white : black;
            }
        }
    }
}

}  // namespace lv
