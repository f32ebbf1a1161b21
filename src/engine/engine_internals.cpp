/*
 * Holds the single engine state and resets it to its defaults.
 */
#include "engine/engine_internals.h"

namespace lv {

EngineInternals engineInternals;

void resetEngineInternals() { engineInternals = EngineInternals{}; }

}  // namespace lv
