#pragma once
#include <cstdint>

#include "engine/effect_entry.h"

namespace lv {

extern EffectEntry waveTable[];

// 640 entries of sin(i * 0.03927) * 128, truncated: four periods of 160 entries.
extern int32_t sineTable[640];
void buildSineTable();

void drawVerticalSpan(int32_t y1, int32_t y2, int32_t x, int32_t colour);
void drawHorizontalSpan(int32_t x1, int32_t x2, int32_t y, int32_t colour);

}  // namespace lv
