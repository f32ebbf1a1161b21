/*
 * Defines the process-wide particle pool and resets it to zeroed, not-yet-created particles.
 */
#include "core/particle_pool.h"

namespace lv {

ParticlePool particlePool;

void resetParticlePool() { particlePool = ParticlePool{}; }

}  // namespace lv
