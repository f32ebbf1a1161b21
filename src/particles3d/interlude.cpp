#include "particles3d/interlude.h"

#include "engine/run.h"

namespace lv {

// Particle interludes are not built yet: an interlude turn runs an ordinary frame burst.
void runParticleInterlude(int32_t) { runFrameBurst(); }

}  // namespace lv
