#pragma once
#include <cstdint>

#include "core/effect_entry.h"

namespace lv {

extern EffectEntry displayTable[];
// x divisor, y divisor per display row.
extern const int32_t displayDivisors[8][2];

}  // namespace lv
