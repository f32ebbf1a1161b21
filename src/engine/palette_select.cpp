#include "engine/palette_select.h"

#include <cstring>

#include "core/engine_state.h"
#include "engine/engine_internals.h"
#include "output/screen.h"
#include "resources/resource_state.h"

namespace lv {

void setPalette(int32_t index) {
    if (index >= 0 && resources.paletteCount > 0) engineInternals.paletteIndex = index % resources.paletteCount;
    refreshPalette();
}

void refreshPalette() {
    // The index is always reduced modulo the count; the mask only keeps a stray value from
    // reading outside the array.
    const int32_t slot = engineInternals.paletteIndex & (kPaletteSlots - 1);
    std::memcpy(resources.outputPalette, resources.paletteArray[slot], kPaletteBytes);
    setPaletteRange(0, 255);
}

}  // namespace lv
