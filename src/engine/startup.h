#pragma once
#include <cstddef>
#include <cstdint>

namespace lv {

enum class StartupResult {
    Loaded,
    NoPictureMemory,       // the picture blocks could not be allocated
    NoImagePaletteMemory,  // the block of image palettes could not be allocated
};

// Everything an engine start loads: the picture blocks, palettes, images, decay and sine
// tables, translation tables and the wave colour maps. Stops at the first failure.
StartupResult loadStartupResources();
// Frees the picture blocks.
void freePictureBuffers();
// The palette array (built-in, generated, image palette slot, "*.map" files) and the image
// slots ("*.pcx" files), from the current directory. False when the block of image palettes
// cannot be allocated.
bool loadPalettesAndImages();

// What all the images of a run may take together; an image that would go past it is left out
// with a warning.
constexpr size_t kImageBytesBudget = size_t{64} << 20;

}  // namespace lv
