#pragma once
#include <cstdint>

#include "engine/effect_entry.h"

namespace lv {

extern EffectEntry flameTable[];
extern uint8_t decayTable[1024];
void buildDecayTable();

}  // namespace lv
