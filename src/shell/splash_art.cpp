// The splash picture and the program's icon: a flame-coloured plasma, brightest at the
// bottom, with text drawn in the program's bitmap font.
#include <cmath>
#include <cstring>

#include "core/font.h"
#include "shell/artwork.h"

namespace lv {

namespace {

// Black through red, orange and yellow to white, for heat 0 to 1.
uint32_t flameColour(float heat) {
    heat = std::fmin(std::fmax(heat, 0.0F), 1.0F);
    const float red = std::fmin(heat * 3.0F, 1.0F);
    const float green = std::fmin(std::fmax(heat * 3.0F - 1.0F, 0.0F), 1.0F);
    const float blue = std::fmax(heat * 3.0F - 2.0F, 0.0F);
    auto channel = [](float v) { return static_cast<uint32_t>(v * 255.0F + 0.5F); };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

Picture flamePlasma(int32_t width, int32_t height) {
    Picture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / w * 12.0F;
            const float v = static_cast<float>(y) / h * 9.0F;
            const float wave =
                std::sin(u + std::sin(v * 0.7F) * 2.0F) + std::sin(v * 1.3F - u * 0.4F) +
                std::sin(std::sqrt((u - 6.0F) * (u - 6.0F) + (v - 9.0F) * (v - 9.0F)) * 1.5F);
            const float rise = static_cast<float>(y) / h;  // 0 at the top, 1 at the bottom
            const float heat =
                rise * rise * 0.9F + (wave / 3.0F + 1.0F) * 0.5F * 0.45F * (0.3F + rise);
            picture.pixels[static_cast<size_t>(y) * width + x] = flameColour(heat);
        }
    }
    return picture;
}

void putPixel(Picture& picture, int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    picture.pixels[static_cast<size_t>(y) * picture.width + x] = colour;
}

// Text at (left, top), each font pixel `scale` pixels square.
void drawText(Picture& picture, const char* text, int32_t left, int32_t top, int32_t scale,
              uint32_t colour) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        const uint8_t* glyph = fontGlyph(static_cast<uint8_t>(text[i]));
        for (int32_t row = 0; row < kFontHeight; ++row) {
            for (int32_t column = 0; column < kFontWidth; ++column) {
                if ((glyph[row] & (0x80 >> column)) == 0) continue;
                for (int32_t dy = 0; dy < scale; ++dy) {
                    for (int32_t dx = 0; dx < scale; ++dx) {
                        putPixel(picture, left + (i * kFontWidth + column) * scale + dx,
                                 top + row * scale + dy, colour);
                    }
                }
            }
        }
    }
}

// Centred text with a dark shadow below and to the right.
void drawTitle(Picture& picture, const char* text, int32_t top, int32_t scale, uint32_t colour) {
    const int32_t width = static_cast<int32_t>(std::strlen(text)) * kFontWidth * scale;
    const int32_t left = (picture.width - width) / 2;
    const int32_t shadow = scale > 1 ? scale / 2 + 1 : 1;
    drawText(picture, text, left + shadow, top + shadow, scale, 0xFF300000);
    drawText(picture, text, left, top, scale, colour);
}

}  // namespace

Picture splashPicture() {
    Picture picture = flamePlasma(kSplashWidth, kSplashHeight);
    drawTitle(picture, "Lumivex98", 70, 5, 0xFFFFF4C0);
    drawTitle(picture, "real-time music visualizer", 160, 1, 0xFFFFFFFF);
    return picture;
}

Picture programIcon() { return programIconOfSize(32); }

Picture programIconOfSize(int32_t size) {
    // The initial fills the square whatever its size: a font pixel is size/16 pixels wide,
    // with as much space above it.
    const int32_t scale = size / 16 > 0 ? size / 16 : 1;
    Picture picture = flamePlasma(size, size);
    drawTitle(picture, "L", scale, scale, 0xFFFFFFFF);
    return picture;
}

}  // namespace lv
