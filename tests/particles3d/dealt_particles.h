#pragma once
// Particle settings dealt by hand for the particle tests: the engine and its variant and
// bounce, no repellers, damping 1, and the fountain's gravity; the generator seeded with 1.
#include "core/random.h"
#include "particles3d/particles.h"

namespace lv::test {

inline void dealParticles(ParticleEngine kind, int32_t width, int32_t height, bool variant = false,
                          bool bounce = false) {
    seedRnd(1);
    startInterlude(1, width, height);
    particles.engine = kind;
    particles.damping = 1.0f;
    particles.repellerCount = 0;
    particles.gravity = kind == ParticleEngine::Fountain ? 0.5f : 0.0f;
    particles.variant = variant;
    particles.bounce = bounce;
}

}  // namespace lv::test
