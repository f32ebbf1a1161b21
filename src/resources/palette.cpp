#include "resources/palette.h"

#include <cstring>

#include "engine/engine_state.h"
#include "output/screen.h"

namespace lv {

uint8_t paletteArray[kPaletteSlots][kPaletteBytes];
int32_t paletteCount = 1;
int32_t imagePaletteSlot = 9;
uint8_t outputPalette[kPaletteBytes];

void setPalette(int32_t index) {
    if (index >= 0 && paletteCount > 0) engine.paletteIndex = index % paletteCount;
    refreshPalette();
}

void refreshPalette() {
    std::memcpy(outputPalette, paletteArray[engine.paletteIndex], kPaletteBytes);
    setPaletteRange(0, 255);
}

}  // namespace lv
