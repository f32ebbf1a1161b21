#pragma once
#include "output/screen_surfaces.h"

namespace lv {

// Draws the status text at the top-left corner of the surface with the program's font,
// white on an opaque black background; white and black are the nearest entries of the
// palette being shown.
void drawStatusText(const LockedSurface& surface, const char* text, const PaletteEntry* shown);

// The entry of the palette nearest to a colour.
uint8_t nearestEntry(const PaletteEntry* palette, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace lv
