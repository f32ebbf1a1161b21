#pragma once
// What the effects keep: the waves' process-lifetime state and the two tables the waves draw
// with. All of it is engine-thread state.
#include <cstdint>

#include "core/engine_state.h"
#include "effects/wave_state.h"

namespace lv {

struct EffectsState {
    // Each wave writes its own part when it draws; the rest of the program only reads it.
    WaveState waves;
    // 640 entries of sin(i * 0.03927) * 128, truncated: four periods of 160 entries.
    // buildSineTable, at every engine start.
    int32_t sineTable[640]{};
    // Ten rows of 256 entries turning a sample value into a palette index (a pixel takes the
    // entry's low 8 bits); the row is the colour scheme. buildWaveColourMaps, at every engine
    // start.
    int32_t colourMaps[kColourSchemes][256]{};
};

extern EffectsState effects;

void buildSineTable();
void buildWaveColourMaps();

// Puts every wave's state (counters, spots, rockets, rings...) and both tables back to their
// program-start values.
void resetEffectsState();

}  // namespace lv
