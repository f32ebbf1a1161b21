/*
 * Calls each subsystem's reset in a fixed order: screen, 3D renderer and sound first, then
 * settings, engine and run state, the random generator reseeded with 1, then effects, resources,
 * the particle pool, particles, CD state and notices.
 */
#include "engine/reset.h"

#include "audio/sound_frame.h"
#include "cdaudio/cd_state.h"
#include "core/engine_state.h"
#include "core/notices.h"
#include "core/particle_pool.h"
#include "core/random.h"
#include "core/settings.h"
#include "effects/effects_state.h"
#include "engine/run_state.h"
#include "output/renderer3d.h"
#include "output/screen.h"
#include "particles3d/particles.h"
#include "resources/resource_state.h"

namespace lv {

void resetProgramState() {
    resetScreenState();
    resetRenderer3dState();
    resetSoundState();
    resetSettings();
    resetEngineState();
    resetRunState();
    seedRnd(1);
    resetEffectsState();
    resetResourceState();
    resetParticlePool();
    resetParticleState();
    resetCdState();
    resetNotices();
}

}  // namespace lv
