// The tip of the day's light bulb: a lit glass with rays, a filament, a screw base and its
// contact, drawn once on white.
#include <cmath>

#include "shell/artwork.h"

namespace lv {

namespace {

// These are the glass's centre and radius in pixels. The neck runs from row 24 to row 35, the
// screw base to row 47, and the contact tip below it to row 51.
constexpr float kGlassX = 20.0F;
constexpr float kGlassY = 17.0F;
constexpr float kGlassRadius = 14.5F;
constexpr int32_t kNeckTop = 24;
constexpr int32_t kNeckBottom = 35;
constexpr int32_t kBaseBottom = 47;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

bool inGlass(int32_t x, int32_t y) {
    // The pixel's centre is tested, hence the 0.5 offset.
    const float dx = static_cast<float>(x) + 0.5F - kGlassX;
    const float dy = static_cast<float>(y) + 0.5F - kGlassY;
    if (dx * dx + dy * dy <= kGlassRadius * kGlassRadius) return true;
    if (y < kNeckTop || y > kNeckBottom) return false;
    // The neck narrows linearly, with a half-width of 11 at row 24 and 7 at row 35 (11 - 4*11/11).
    const float half = 11.0F - 4.0F * static_cast<float>(y - kNeckTop) / (kNeckBottom - kNeckTop);
    return std::fabs(dx) <= half;
}

bool inBase(int32_t x, int32_t y) {
    return y > kNeckBottom && y <= kBaseBottom && x >= 13 && x <= 26;
}

bool inTip(int32_t x, int32_t y) {
    // At row 48 the tip spans x 15 to 24, and it loses one pixel at each side per row, down to x
    // 18 to 21 at row 51.
    const int32_t inset = y - kBaseBottom;  // 1 to 4
    return inset >= 1 && inset <= 4 && x >= 14 + inset && x <= 25 - inset;
}

bool inBulb(int32_t x, int32_t y) {
    return inGlass(x, y) || inBase(x, y) || inTip(x, y);
}

// The glass is lit from the upper left, with a white gleam there.
uint32_t glassColour(int32_t x, int32_t y) {
    const float gx = static_cast<float>(x) - 13.0F;
    const float gy = static_cast<float>(y) - 10.0F;
    // The gleam is an ellipse centred at (13,10) that reaches 3 pixels across and 4 down from its
    // centre.
    if (gx * gx / 9.0F + gy * gy / 16.0F <= 1.0F) return kWhite;
    const float dx = static_cast<float>(x) - kGlassX;
    const float dy = static_cast<float>(y) - kGlassY;
    // Shade grows with distance from the glass centre and is capped at 1. At the centre green is
    // 240 and blue is 150, and 10 pixels out they are 210 and 85.
    const float shade = std::fmin(std::sqrt(dx * dx + dy * dy) / 20.0F, 1.0F);
    const auto green = static_cast<uint32_t>(240.0F - shade * 60.0F);
    const auto blue = static_cast<uint32_t>(150.0F - shade * 130.0F);
    return 0xFFFF0000u | green << 8 | blue;
}

bool onFilament(int32_t x, int32_t y) {
    if (x < 15 || x > 25) return false;
    // This is a triangle wave of period 4: x 15 to 19 give rows 19, 20, 21, 20, 19. The end
    // columns 15 and 25 also run down as legs to row 28.
    const int32_t zig = 19 + ((x - 15) % 4 < 2 ? (x - 15) % 4 : 4 - (x - 15) % 4);
    return y == zig || ((x == 15 || x == 25) && y > zig && y <= kNeckTop + 4);
}

uint32_t fillColour(int32_t x, int32_t y) {
    if (inTip(x, y)) return 0xFF303030;
    if (inBase(x, y)) return (y - kNeckBottom) % 3 == 0 ? 0xFF707070 : 0xFFC0C0C0;
    if (onFilament(x, y)) return 0xFFE06000;
    return glassColour(x, y);
}

bool isEdge(int32_t x, int32_t y) {
    // A bulb pixel with any of its four neighbours outside the bulb is drawn black, so the outline
    // lies inside the shape.
    return !inBulb(x - 1, y) || !inBulb(x + 1, y) || !inBulb(x, y - 1) || !inBulb(x, y + 1);
}

// Short rays around the glass, every 45 degrees but straight down.
void drawRays(Picture& picture) {
    for (int32_t ray = 0; ray < 8; ++ray) {
        // Because y grows downward, ray 2 at 90 degrees points straight down.
        if (ray == 2) continue;  // the base is there
        const float angle = static_cast<float>(ray) * 0.785398F;
        // Each ray runs from 1.5 to just under 5 pixels beyond the glass, in half-pixel steps.
        for (float r = kGlassRadius + 1.5F; r < kGlassRadius + 5.0F; r += 0.5F) {
            const auto x = static_cast<int32_t>(kGlassX + std::cos(angle) * r);
            const auto y = static_cast<int32_t>(kGlassY + std::sin(angle) * r);
            if (x >= 0 && y >= 0 && x < kBulbWidth && y < kBulbHeight) {
                picture.pixels[static_cast<size_t>(y) * kBulbWidth + x] = 0xFFFFB000;
            }
        }
    }
}

Picture drawBulb() {
    Picture picture{kBulbWidth, kBulbHeight,
                    std::vector<uint32_t>(kBulbWidth * kBulbHeight, kWhite)};
    // The rays are drawn first, so the bulb painted afterwards wins any pixel they share.
    drawRays(picture);
    for (int32_t y = 0; y < kBulbHeight; ++y) {
        for (int32_t x = 0; x < kBulbWidth; ++x) {
            if (!inBulb(x, y)) continue;
            picture.pixels[static_cast<size_t>(y) * kBulbWidth + x] =
                isEdge(x, y) ? kBlack : fillColour(x, y);
        }
    }
    return picture;
}

}  // namespace

const Picture& bulbPicture() {
    // The picture is built on the first call only, and the local static keeps the returned
    // reference valid for the rest of the program.
    static const Picture bulb = drawBulb();
    return bulb;
}

}  // namespace lv
