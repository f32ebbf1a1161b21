#pragma once
// What a wave draws with: the work area as it stands at the call, the current colour map row
// and the sound frame.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "effects/effects_state.h"

namespace lv {

constexpr int32_t kSoundPairs = kSoundFrameBytes / 2;

inline int32_t leftSample(int32_t pair) {
    return sound.frame[2 * pair];
}
inline int32_t rightSample(int32_t pair) {
    return sound.frame[2 * pair + 1];
}

struct WaveCanvas {
    uint8_t* pixels = engine.workBuffer;
    int32_t width = geometry.workWidth;
    int32_t height = geometry.workHeight;
    const int32_t* colours = effects.colourMaps[engine.colourScheme];

    // Every wave divides by W / 2 or H - 2 somewhere; smaller areas only occur without a
    // buffer, and then nothing is drawn.
    bool usable() const { return pixels != nullptr && width >= 2 && height >= 3; }

    uint8_t cm(int32_t value) const { return static_cast<uint8_t>(colours[value]); }
    int32_t columnOf(int32_t pair) const { return pair * width / kSoundPairs; }
    int32_t rowOf(int32_t pair) const { return pair * height / kSoundPairs; }

    bool inside(int32_t x, int32_t y) const {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(width) &&
               static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
    }
    // One dot; a dot whose column or row falls outside the work area is left out.
    void dot(int32_t x, int32_t y, uint8_t colour) const {
        if (inside(x, y)) pixels[y * width + x] = colour;
    }

    // Column x from row y1 to row y2 (either order, both included), all clamped into the
    // work area.
    void verticalSpan(int32_t y1, int32_t y2, int32_t x, uint8_t colour) const {
        y1 = std::clamp(y1, 0, height - 1);
        y2 = std::clamp(y2, 0, height - 1);
        x = std::clamp(x, 0, width - 1);
        if (y1 > y2) std::swap(y1, y2);
        const int32_t stride = width;  // pixel stores may alias the canvas: keep it in a register
        uint8_t* p = pixels + y1 * stride + x;
        for (int32_t y = y1; y <= y2; ++y, p += stride) *p = colour;
    }

    // Row y from column x1 to column x2 (either order, both included), all clamped.
    void horizontalSpan(int32_t x1, int32_t x2, int32_t y, uint8_t colour) const {
        x1 = std::clamp(x1, 0, width - 1);
        x2 = std::clamp(x2, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        if (x1 > x2) std::swap(x1, x2);
        std::memset(pixels + y * width + x1, colour, static_cast<size_t>(x2 - x1 + 1));
    }
};

// Two dot traces down the height of the work area, one point per pair on row y_i: each
// channel's sample at the column `leftColumn` or `rightColumn` gives it, in the sample's colour.
template <typename LeftColumn, typename RightColumn>
void verticalDotTraces(LeftColumn leftColumn, RightColumn rightColumn) {
    const WaveCanvas canvas;
    if (!canvas.usable()) return;
    const int32_t centre = canvas.width / 2;
    for (int32_t i = 0; i < kSoundPairs; ++i) {
        const int32_t y = canvas.rowOf(i);
        const int32_t l = leftSample(i);
        const int32_t r = rightSample(i);
        canvas.dot(leftColumn(centre, l), y, canvas.cm(l));
        canvas.dot(rightColumn(centre, r), y, canvas.cm(r));
    }
}

}  // namespace lv
