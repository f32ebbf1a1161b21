/*
 * Defines the four global state objects the engine shares, plus helpers that exchange the two
 * picture buffers and restore every object's defaults.
 */
#include "engine/engine_state.h"

#include <utility>

#include "engine/settings.h"

namespace lv {

VisualizerSettings settings;
EngineConstants engineConstants;
Geometry geometry;
EngineState engine;

void swapBuffers() { std::swap(engine.workBuffer, engine.secondBuffer); }

void resetEngineForTests() {
    settings = VisualizerSettings{};
    engineConstants = EngineConstants{};
    geometry = Geometry{};
    engine = EngineState{};
}

}  // namespace lv
