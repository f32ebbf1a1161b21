#pragma once
#include <cstdint>

#include "engine/effect_entry.h"

namespace lv {

extern EffectEntry waveTable[];

void drawVerticalSpan(int32_t y1, int32_t y2, int32_t x, int32_t colour);
void drawHorizontalSpan(int32_t x1, int32_t x2, int32_t y, int32_t colour);

}  // namespace lv
