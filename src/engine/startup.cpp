#include "engine/startup.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "effects/effects_state.h"
#include "engine/images.h"
#include "engine/run_state.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "resources/palette.h"
#include "resources/pcx.h"
#include "resources/translation.h"

namespace lv {

namespace {

constexpr int32_t kGeneratedPaletteSlot = 8;

bool allocatePictureBuffers() {
    if (runState.failPictureAllocation) return false;
    const size_t bytes = static_cast<size_t>(geometry.bufferWidth) * static_cast<size_t>(geometry.bufferHeight);
    for (auto& block : engine.pictureBlocks) {
        block.reset(new (std::nothrow) uint8_t[bytes]());
        if (block == nullptr) {
            freePictureBuffers();
            return false;
        }
    }
    engine.workBuffer = engine.pictureBlocks[0].get();
    engine.secondBuffer = engine.pictureBlocks[1].get();
    return true;
}

std::vector<std::string> findFiles(const char* pattern) {
    if (platform().system == nullptr) return {};
    return platform().system->findFiles(pattern);
}

// Up to 32 images within the byte budget; each one's palette passes through the image
// palette slot.
void loadImages() {
    size_t bytesUsed = 0;
    for (const std::string& name : findFiles("*.pcx")) {
        if (resources.imageCount >= kImageSlots) break;
        PcxImage image;
        if (!loadImage(name.c_str(), resources.imagePaletteSlot, image)) continue;
        if (storedBytes(image) > kImageBytesBudget - bytesUsed) {
            std::fprintf(stderr, "lumivex98: image '%s' left out: the images would take more than %zu MiB\n",
                         name.c_str(), kImageBytesBudget >> 20);
            continue;
        }
        bytesUsed += storedBytes(image);
        const int32_t index = resources.imageCount++;
        resources.imageSlots[index] = std::move(image);
        std::memcpy(resources.imagePalettes.get() + static_cast<size_t>(index) * kPaletteBytes,
                    resources.paletteArray[resources.imagePaletteSlot], kPaletteBytes);
    }
}

// Palette files fill the slots from the palette count on; a file that fails to read leaves
// its slot to the next one.
void loadPaletteFiles() {
    int32_t slot = resources.paletteCount;
    for (const std::string& name : findFiles("*.map")) {
        if (slot >= kPaletteSlots) break;
        if (readPaletteFile(name.c_str(), slot) == 0) ++slot;
    }
    resources.paletteCount = slot;
}

}  // namespace

void freePictureBuffers() {
    for (auto& block : engine.pictureBlocks) block.reset();
    engine.workBuffer = nullptr;
    engine.secondBuffer = nullptr;
}

bool loadPalettesAndImages() {
    for (int32_t slot = 0; slot < kBuiltInPalettes; ++slot) {
        std::memcpy(resources.paletteArray[slot], builtInPalettes[slot], kPaletteBytes);
    }
    resources.paletteCount = kBuiltInPalettes;
    buildGeneratedPalette(resources.paletteArray[kGeneratedPaletteSlot]);
    resources.paletteCount = kGeneratedPaletteSlot + 1;

    freeImages();
    configureImageLoader("-e0 -c");
    resources.imagePaletteSlot = resources.paletteCount;
    std::memcpy(resources.paletteArray[resources.imagePaletteSlot], resources.paletteArray[kGeneratedPaletteSlot],
                kPaletteBytes);
    if (!runState.failImagePaletteAllocation) {
        resources.imagePalettes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(kImageSlots) * kPaletteBytes]());
    }
    if (resources.imagePalettes == nullptr) return false;
    loadImages();
    // The image palette slot becomes a palette like any other.
    if (resources.imageCount > 0) ++resources.paletteCount;
    loadPaletteFiles();
    return true;
}

StartupResult loadStartupResources() {
    if (!allocatePictureBuffers()) return StartupResult::NoPictureMemory;
    if (!loadPalettesAndImages()) return StartupResult::NoImagePaletteMemory;
    buildSineTable();
    loadTranslationTables();
    buildWaveColourMaps();
    return StartupResult::Loaded;
}

}  // namespace lv
