/*
 * Declares flameTable, an array of EffectEntry rows, for use across files.
 */
#pragma once
#include <cstdint>

#include "core/effect_entry.h"

namespace lv {

extern EffectEntry flameTable[];

}  // namespace lv
