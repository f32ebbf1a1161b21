#include "resources/resource_state.h"

#include <cstring>

namespace lv {

ResourceState resources;

void resetResourceState() {
    // Field by field: the record is too large for a temporary on the stack.
    std::memset(resources.paletteArray, 0, sizeof resources.paletteArray);
    resources.paletteCount = 1;
    resources.imagePaletteSlot = 9;
    std::memset(resources.outputPalette, 0, sizeof resources.outputPalette);
    for (ImageSlot& slot : resources.imageSlots) slot = ImageSlot{};
    resources.imageCount = 0;
    resources.imagePalettes.reset();
    resources.imageLoaderReadsPalettes = true;
    for (auto& table : resources.tables) table.reset();
    resources.tablesLoaded = 0;
    resources.map = TranslationMap{};
    resources.mapBuilds = 0;
    resources.failMapAllocation = false;
}

}  // namespace lv
