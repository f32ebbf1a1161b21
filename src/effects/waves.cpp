#include "effects/waves.h"

namespace lv {

EffectEntry waveTable[] = {
    {nullptr, 0, "<BAD>"},
};

int32_t sineTable[640];
void buildSineTable() {}

void drawVerticalSpan(int32_t, int32_t, int32_t, int32_t) {}
void drawHorizontalSpan(int32_t, int32_t, int32_t, int32_t) {}

}  // namespace lv
