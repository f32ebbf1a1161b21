#pragma once
#include <cstdint>

#include "core/effect_entry.h"

namespace lv {

// The 28 waves and the terminating row. Rows 23 to 27 are disabled.
extern EffectEntry waveTable[];

// Sine-table entry `angle` (any integer, taken modulo 320) as a fraction, -0.99 to +0.99.
double wrappedSine(int32_t angle);

// Spans in the work area. Ends and the fixed coordinate are clamped into it; both ends are
// drawn. The colour's low 8 bits are written.
void drawVerticalSpan(int32_t y1, int32_t y2, int32_t x, int32_t colour);
void drawHorizontalSpan(int32_t x1, int32_t x2, int32_t y, int32_t colour);

// A line from (x1, y1) towards (x2, y2), end point excluded. The walk starts from an end
// inside the work area when there is one and stops at the first pixel outside it, so a line
// with both ends outside draws nothing.
void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);

// Loudness of the sound frame: the rms distance from the centre per channel over pairs 1 to
// 1023 (pair 0 is left out), truncated, and their average.
struct ChannelLoudness {
    int32_t rmsL;
    int32_t rmsR;
    int32_t level;
};
ChannelLoudness channelLoudness();

}  // namespace lv
