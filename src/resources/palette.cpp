#include "resources/palette.h"

#include <cstring>

#include "engine/engine_state.h"
#include "output/screen.h"

namespace lv {

uint8_t paletteArray[kPaletteSlots][kPaletteBytes];
int32_t paletteCount = 1;
int32_t imagePaletteSlot = 9;
uint8_t outputPalette[kPaletteBytes];

const uint8_t builtInPalettes[8][kPaletteBytes] = {};

void buildGeneratedPalette(uint8_t* out768) {
    for (int32_t i = 0; i < kPaletteBytes; ++i) out768[i] = 0;
}

int32_t readPaletteFile(const char*, int32_t) { return 1; }

void setPalette(int32_t index) {
    if (index >= 0 && paletteCount > 0) engine.paletteIndex = index % paletteCount;
    refreshPalette();
}

void refreshPalette() {
    std::memcpy(outputPalette, paletteArray[engine.paletteIndex], kPaletteBytes);
    setPaletteRange(0, 255);
}

}  // namespace lv
