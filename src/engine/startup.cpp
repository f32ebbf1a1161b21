/*
 * Prepares what an engine start needs, in a fixed order: the picture blocks, then the palette
 * array and images, then the sine, translation and wave colour tables. Palettes are laid out as
 * the built-in ones, the generated one at slot 8, an image palette slot right after it, then each
 * readable "*.map" file. Each loaded "*.pcx" image passes its palette through the image palette
 * slot into the image palette block.
 */
#include "engine/startup.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/notices.h"
#include "effects/effects_state.h"
#include "engine/engine_internals.h"
#include "engine/images.h"
#include "engine/run_settings.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "resources/palette.h"
#include "resources/pcx.h"
#include "resources/translation.h"

namespace lv {

namespace {

constexpr int32_t kGeneratedPaletteSlot = 8;

// Gives every picture block bufferWidth x bufferHeight zeroed bytes; when any allocation fails,
// the blocks already made are released and both buffer pointers are cleared, so a failure leaves
// nothing half set.
bool allocatePictureBuffers() {
    if (engineTestHooks.failPictureAllocation) return false;
    const size_t bytes = static_cast<size_t>(geometry.bufferWidth) * static_cast<size_t>(geometry.bufferHeight);
    for (auto& block : engineInternals.pictureBlocks) {
        block.reset(new (std::nothrow) uint8_t[bytes]());
        if (block == nullptr) {
            freePictureBuffers();
            return false;
        }
    }
    engine.workBuffer = engineInternals.pictureBlocks[0].get();
    engine.secondBuffer = engineInternals.pictureBlocks[1].get();
    return true;
}

std::vector<std::string> findFiles(const char* pattern) {
    // With no system service there is nothing to list, so no images or palette files load.
    if (platform().system == nullptr) return {};
    std::string error;
    std::vector<SkippedFile> skipped;
    std::vector<std::string> names = platform().system->findFiles(pattern, &error, &skipped);
    // A listing error is reported but the names found are still returned; each file the lister
    // skipped is reported with its reason.
    if (!error.empty()) warnFile(pattern, "cannot list the folder: " + error);
    for (const SkippedFile& s : skipped) warnFile(s.name, s.reason);
    return names;
}

// Up to 32 images within the byte budget; each one's palette passes through the image
// palette slot.
void loadImages() {
    size_t bytesUsed = 0;
    for (const std::string& name : findFiles("*.pcx")) {
        if (resources.imageCount >= kImageSlots) {
            warnFile(name, "only 32 images are kept");
            continue;
        }
        PcxImage image;
        std::string why;
        if (!loadImage(name.c_str(), resources.imagePaletteSlot, image, &why)) {
            warnFile(name, why);
            continue;
        }
        // bytesUsed never passes the budget, so this subtraction cannot wrap; an image that does
        // not fit is skipped while later, smaller ones can still fit.
        if (storedBytes(image) > kImageBytesBudget - bytesUsed) {
            warnFile(name, "the images would take more than " + std::to_string(kImageBytesBudget >> 20) + " MiB");
            continue;
        }
        noteLoaded("image '" + name + "' (" + std::to_string(image.width) + "x" + std::to_string(image.height) + ")");
        bytesUsed += storedBytes(image);
        const int32_t index = resources.imageCount++;
        resources.imageSlots[index] = std::move(image);
        // loadImage left this image's palette in the image palette slot; a copy is kept at the
        // image's index because the next image overwrites the slot.
        std::memcpy(resources.imagePalettes.get() + static_cast<size_t>(index) * kPaletteBytes,
                    resources.paletteArray[resources.imagePaletteSlot], kPaletteBytes);
    }
}

// Palette files fill the slots from the palette count on; a file that fails to read leaves
// its slot to the next one.
void loadPaletteFiles() {
    int32_t slot = resources.paletteCount;
    for (const std::string& name : findFiles("*.map")) {
        if (slot >= kPaletteSlots) {
            warnFile(name, "only 256 palettes are kept");
            continue;
        }
        std::string why;
        if (!readPaletteFile(name.c_str(), slot, &why)) {
            warnFile(name, why);
            continue;
        }
        noteLoaded("palette '" + name + "' as palette " + std::to_string(slot));
        // The slot advances only on success, so a file that fails to read leaves its slot to the
        // next file.
        ++slot;
    }
    resources.paletteCount = slot;
}

}  // namespace

void freePictureBuffers() {
    for (auto& block : engineInternals.pictureBlocks) block.reset();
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
    // The image palette slot follows the generated palette (slot 9) and starts as a copy of it.
    resources.imagePaletteSlot = resources.paletteCount;
    std::memcpy(resources.paletteArray[resources.imagePaletteSlot], resources.paletteArray[kGeneratedPaletteSlot],
                kPaletteBytes);
    // With the test hook set no block is allocated here, so the check below depends on what
    // imagePalettes already holds.
    if (!engineTestHooks.failImagePaletteAllocation) {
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
    // The first failure ends the start and later tables are not built; on a palette failure the
    // picture blocks stay allocated until freePictureBuffers.
    if (!allocatePictureBuffers()) return StartupResult::NoPictureMemory;
    if (!loadPalettesAndImages()) return StartupResult::NoImagePaletteMemory;
    buildSineTable();
    loadTranslationTables();
    buildWaveColourMaps();
    return StartupResult::Loaded;
}

}  // namespace lv
