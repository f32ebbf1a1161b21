#pragma once
#include <cstdint>

namespace lv {

// Runs particle interlude `kind` (0 to 2) in place of a frame burst.
void runParticleInterlude(int32_t kind);

}  // namespace lv
