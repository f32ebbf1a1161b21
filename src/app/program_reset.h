#pragma once
// Puts every subsystem back to its program-start state. The app is the one layer that sees
// all of them, so the list lives here; each subsystem keeps its own reset function. The
// program itself starts with every record at these values and keeps what a run leaves for the
// next one (the menu's runs carry on where the last stopped), so it never calls this: tests,
// benchmarks and tools that run the engine more than once in one process do. The shell has
// its own resetShellState().
#include "audio/sound_frame.h"
#include "cdaudio/cd_state.h"
#include "core/engine_state.h"
#include "core/notices.h"
#include "core/particle_pool.h"
#include "core/random.h"
#include "core/settings.h"
#include "effects/effects_state.h"
#include "engine/engine_internals.h"
#include "engine/run_settings.h"
#include "output/renderer3d.h"
#include "output/screen.h"
#include "particles3d/particles.h"
#include "resources/resource_state.h"

namespace lv {

// Closes the screen output and sound capture on the way (their devices must still exist).
inline void resetProgramState() {
    resetScreenState();
    resetRenderer3dState();
    resetSoundState();
    resetSettings();
    resetEngineState();
    resetEngineInternals();
    resetRunSettings();
    resetEngineTestHooks();
    seedRnd(1);
    resetEffectsState();
    resetResourceState();
    resetParticlePool();
    resetParticleState();
    resetCdState();
    resetNotices();
}

}  // namespace lv
