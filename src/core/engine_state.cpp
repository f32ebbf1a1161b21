/*
 * Defines the shared tuning numbers, sizes and engine state, and resets all three to their
 * program-start values.
 */
#include "core/engine_state.h"

#include <utility>

namespace lv {

EngineConstants engineConstants;
Geometry geometry;
EngineState engine;

void swapBuffers() { std::swap(engine.workBuffer, engine.secondBuffer); }

void resetEngineState() {
    engineConstants = EngineConstants{};
    geometry = Geometry{};
    engine = EngineState{};
}

}  // namespace lv
