#pragma once
#include <cstdint>

#include "engine/effect_entry.h"

namespace lv {

extern EffectEntry displayTable[];
// x divisor, y divisor per display row.
extern const int32_t displayDivisors[8][2];

}  // namespace lv
