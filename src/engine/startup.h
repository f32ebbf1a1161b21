#pragma once
#include <cstdint>

namespace lv {

// Everything an engine start loads: the work-buffer pair, palettes, images, decay and sine
// tables, translation tables and the wave colour maps. Returns false when the work-buffer
// pair cannot be allocated. Ends the process with exit code 111 when the block of image
// palettes cannot be allocated.
bool loadStartupResources();
// Frees the work-buffer pair.
void freeWorkBuffers();

// The palette array (built-in, generated, image palette slot, "*.map" files) and the image
// slots ("*.pcx" files), from the current directory.
void loadPalettesAndImages();

constexpr int32_t kImagePaletteExitCode = 111;

// Wave colour maps: ten rows of 256 entries turning a sample value into a palette index
// (a pixel takes the entry's low 8 bits). The row is the colour scheme.
extern int32_t waveColourMaps[10][256];
void buildWaveColourMaps();

// Test hooks: make the allocation of the work-buffer pair, or of the image palette block,
// fail until cleared.
void failWorkBufferAllocation(bool fail);
void failImagePaletteAllocation(bool fail);

}  // namespace lv
