#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace lv {

namespace {

uint32_t* texelRowOf(uint8_t* base, int32_t pitch, int32_t y) {
    return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(pitch));
}

int32_t pictureRowOf(int32_t y, int32_t height, const ScaledArea& area) {
    return static_cast<int32_t>(int64_t{y} * height / area.height);
}

uint32_t texelOf(const uint8_t* rgb, const TexelLayout& layout) {
    return layout.opaque | (uint32_t{rgb[0]} << layout.redShift) | (uint32_t{rgb[1]} << layout.greenShift) |
           (uint32_t{rgb[2]} << layout.blueShift);
}

// Each texel row is made once: a row that shows the same picture row as the one above it is a
// copy of that one.
template <typename MakeRow>
void scaleRows(int32_t height, const ScaledArea& area, uint8_t* dest, int32_t destPitch, MakeRow makeRow) {
    const size_t rowBytes = static_cast<size_t>(area.width) * sizeof(uint32_t);
    int32_t made = -1;
    const uint32_t* madeRow = nullptr;
    for (int32_t y = 0; y < area.height; ++y) {
        const int32_t sy = pictureRowOf(y, height, area);
        uint32_t* d = texelRowOf(dest, destPitch, y);
        if (sy == made) {
            std::memcpy(d, madeRow, rowBytes);
        } else {
            makeRow(sy, d);
            made = sy;
        }
        madeRow = d;
    }
}

int32_t pictureColumnOf(int32_t x, int32_t width, const ScaledArea& area) {
    return static_cast<int32_t>(int64_t{x} * width / area.width);
}

// One row of texels, each picture pixel repeated `factor` times; the common factors are
// spelled out so that the compiler keeps the texel in a register and unrolls the stores. A
// factor of 0 is a stretch by a fraction: each texel takes the pixel under its left edge.
template <typename TexelAt>
void widenRow(int32_t width, const ScaledArea& area, uint32_t* d, TexelAt texelAt) {
    switch (area.factor) {
        case 0:
            for (int32_t x = 0; x < area.width; ++x) d[x] = texelAt(pictureColumnOf(x, width, area));
            break;
        case 1:
            for (int32_t x = 0; x < width; ++x) d[x] = texelAt(x);
            break;
        case 2:
            for (int32_t x = 0; x < width; ++x, d += 2) d[0] = d[1] = texelAt(x);
            break;
        case 3:
            for (int32_t x = 0; x < width; ++x, d += 3) d[0] = d[1] = d[2] = texelAt(x);
            break;
        default:
            for (int32_t x = 0; x < width; ++x, d += area.factor) std::fill_n(d, area.factor, texelAt(x));
            break;
    }
}

}  // namespace

ScaledArea scaledAreaFor(int32_t width, int32_t outputWidth, int32_t outputHeight) {
    ScaledArea area;
    const int32_t shownHeight = width * 3 / 4;
    if (width <= 0 || shownHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return area;
    // The largest 4:3 area that fits, as the picture fills the screen's shorter side.
    if (int64_t{outputWidth} * shownHeight <= int64_t{outputHeight} * width) {
        area.width = outputWidth;
        area.height = static_cast<int32_t>(int64_t{outputWidth} * shownHeight / width);
    } else {
        area.height = outputHeight;
        area.width = static_cast<int32_t>(int64_t{outputHeight} * width / shownHeight);
    }
    if (area.width < width || area.height < shownHeight) return ScaledArea{};
    area.factor = area.width % width == 0 && area.height == shownHeight * (area.width / width) ? area.width / width : 0;
    area.x = (outputWidth - area.width) / 2;
    area.y = (outputHeight - area.height) / 2;
    return area;
}

void scaleIndexedRows(const uint8_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                      const uint32_t* colours, const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    scaleRows(height, area, dest, destPitch, [&](int32_t sy, uint32_t* d) {
        const uint8_t* s = source + static_cast<size_t>(sy) * static_cast<size_t>(sourcePitch);
        widenRow(width, area, d, [&](int32_t x) { return colours[s[x]]; });
    });
}

void scaleRgbRows(const uint8_t* rgb, int32_t width, int32_t height, const TexelLayout& layout,
                  const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    // Copied, so that it stays in registers while texels are stored.
    const TexelLayout l = layout;
    scaleRows(height, area, dest, destPitch, [&](int32_t sy, uint32_t* d) {
        const uint8_t* s = rgb + static_cast<size_t>(sy) * static_cast<size_t>(width) * 3;
        widenRow(width, area, d, [&](int32_t x) { return texelOf(s + 3 * x, l); });
    });
}

void scaleIndexedRowsPlain(const uint8_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                           const uint32_t* colours, const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* s = source + static_cast<size_t>(pictureRowOf(y, height, area)) * static_cast<size_t>(sourcePitch);
        uint32_t* d = texelRowOf(dest, destPitch, y);
        for (int32_t x = 0; x < area.width; ++x) d[x] = colours[s[pictureColumnOf(x, width, area)]];
    }
}

void scaleRgbRowsPlain(const uint8_t* rgb, int32_t width, int32_t height, const TexelLayout& layout,
                       const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* s = rgb + static_cast<size_t>(pictureRowOf(y, height, area)) * static_cast<size_t>(width) * 3;
        uint32_t* d = texelRowOf(dest, destPitch, y);
        for (int32_t x = 0; x < area.width; ++x) d[x] = texelOf(s + 3 * pictureColumnOf(x, width, area), layout);
    }
}

}  // namespace lv
