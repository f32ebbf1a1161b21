#pragma once
#include <cstdint>

namespace lv {

// Everything an engine start loads: the work-buffer pair, palettes, images, decay and sine
// tables, translation tables and the wave colour maps. Returns false when the work-buffer
// pair cannot be allocated.
bool loadStartupResources();
// Frees the work-buffer pair.
void freeWorkBuffers();

// Wave colour maps: ten rows of 256 entries turning a sample value into a palette index
// (a pixel takes the entry's low 8 bits). The row is the colour scheme.
extern int32_t waveColourMaps[10][256];
void buildWaveColourMaps();

}  // namespace lv
