#include "effects/flames.h"

namespace lv {

uint8_t decayTable[1024];

EffectEntry flameTable[] = {
    {nullptr, 0, "<BAD>"},
};

void buildDecayTable() {
    for (int32_t s = 0; s < 1024; ++s) decayTable[s] = static_cast<uint8_t>(s < 4 ? 0 : s / 4 - 1);
}

}  // namespace lv
