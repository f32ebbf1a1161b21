#include "effects/waves_columns.h"

#include <algorithm>

namespace lv {

namespace {

// Pixel stores may alias anything, so the stride is passed by value to stay in a register.
void fillColumn(uint8_t* pixels, int32_t width, int32_t column, int32_t top, int32_t bottom,
                uint8_t colour) {
    uint8_t* p = pixels + top * width + column;
    for (int32_t y = top; y <= bottom; ++y, p += width) *p = colour;
}

// One spike drawn pixel by pixel, wrapping rows above the top edge.
void drawSpike(const WaveCanvas& canvas, const Spike& spike) {
    const int32_t length = spike.a - 1;
    if (length <= 0 || spike.column < 0 || spike.column >= canvas.width) return;
    const uint8_t colour = canvas.cm(spike.a);
    const int32_t h = canvas.height;
    fillColumn(canvas.pixels, canvas.width, spike.column, h - std::min(length, h), h - 1, colour);
    for (int32_t j = h + 1; j <= length; ++j) canvas.dot(spike.column, 2 * h - j, colour);
}

}  // namespace

void paintSpikes(const WaveCanvas& canvas, const Spike* spikes, int32_t count) {
    constexpr int32_t kMaxColumns = 1024;
    const int32_t h = canvas.height;
    // A spike is at most 127 pixels; when none can wrap, paint backwards and give each column
    // only the pixels above its tallest later spike.
    if (h < 128 || canvas.width > kMaxColumns) {
        for (int32_t k = 0; k < count; ++k) drawSpike(canvas, spikes[k]);
        return;
    }
    uint8_t* const pixels = canvas.pixels;
    const int32_t w = canvas.width;
    const int32_t* const colours = canvas.colours;
    int32_t painted[kMaxColumns];
    std::fill_n(painted, w, 0);
    for (int32_t k = count - 1; k >= 0; --k) {
        const Spike s = spikes[k];
        if (s.column < 0 || s.column >= w) continue;
        const int32_t length = s.a - 1;
        const int32_t done = painted[s.column];
        if (length <= done) continue;
        painted[s.column] = length;
        fillColumn(pixels, w, s.column, h - length, h - 1 - done,
                   static_cast<uint8_t>(colours[s.a]));
    }
}

}  // namespace lv
