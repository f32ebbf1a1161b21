#pragma once
#include <cstdint>

#include "core/engine_state.h"

namespace lv {

// One row of the flame, wave or display table. A row without a handler ends the table.
struct EffectEntry {
    EffectHandler handler;
    bool enabled;  // may be chosen (false: never chosen)
    char name[23];
};

}  // namespace lv
