#include "engine/startup.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "effects/flames.h"
#include "effects/waves.h"
#include "engine/engine_state.h"
#include "engine/images.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "resources/palette.h"
#include "resources/pcx.h"
#include "resources/translation.h"

namespace lv {

int32_t waveColourMaps[10][256];

namespace {

constexpr int32_t kBuiltInPalettes = 8;
constexpr int32_t kGeneratedPaletteSlot = 8;

bool workBufferAllocationFails = false;
bool imagePaletteAllocationFails = false;

bool allocateWorkBuffers() {
    if (workBufferAllocationFails) return false;
    size_t bytes = static_cast<size_t>(geometry.bufferWidth) * static_cast<size_t>(geometry.bufferHeight);
    engine.workBuffer = new (std::nothrow) uint8_t[bytes]();
    engine.secondBuffer = new (std::nothrow) uint8_t[bytes]();
    if (engine.workBuffer == nullptr || engine.secondBuffer == nullptr) {
        freeWorkBuffers();
        return false;
    }
    return true;
}

std::vector<std::string> findFiles(const char* pattern) {
    if (platform().system == nullptr) return {};
    return platform().system->findFiles(pattern);
}

// Up to 32 images; each one's palette passes through the image palette slot.
void loadImages() {
    for (const std::string& name : findFiles("*.pcx")) {
        if (imageCount >= kImageSlots) break;
        PcxImage image;
        if (!loadImage(name.c_str(), imagePaletteSlot, image)) continue;
        imageSlots[imageCount] = ImageSlot{image.width, image.height, image.pixels};
        std::memcpy(imagePalettes + static_cast<size_t>(imageCount) * kPaletteBytes,
                    paletteArray[imagePaletteSlot], kPaletteBytes);
        ++imageCount;
    }
}

// Palette files fill the slots from the palette count on; a file that fails to read leaves
// its slot to the next one.
void loadPaletteFiles() {
    int32_t slot = paletteCount;
    for (const std::string& name : findFiles("*.map")) {
        if (slot >= kPaletteSlots) break;
        if (readPaletteFile(name.c_str(), slot) == 0) ++slot;
    }
    paletteCount = slot;
}

}  // namespace

void failWorkBufferAllocation(bool fail) { workBufferAllocationFails = fail; }
void failImagePaletteAllocation(bool fail) { imagePaletteAllocationFails = fail; }

void freeWorkBuffers() {
    delete[] engine.workBuffer;
    delete[] engine.secondBuffer;
    engine.workBuffer = nullptr;
    engine.secondBuffer = nullptr;
}

void buildWaveColourMaps() {
    for (int32_t j = 0; j < 256; ++j) {
        int32_t d = j > 128 ? j - 128 : 128 - j;
        waveColourMaps[0][j] = 2 * d;
        waveColourMaps[1][j] = 255 - 2 * d;
        waveColourMaps[2][j] = j;
        waveColourMaps[3][j] = 255 - j;
        waveColourMaps[4][j] = d + 127;
        waveColourMaps[5][j] = (255 - d) + 127;
        waveColourMaps[6][j] = (j > 128 ? j - 128 : 128 - j) + 127;
        waveColourMaps[7][j] = d < 64 ? 255 : 4 * d;
        waveColourMaps[8][j] = d;
        waveColourMaps[9][j] = 255 - d;
    }
}

void loadPalettesAndImages() {
    for (int32_t slot = 0; slot < kBuiltInPalettes; ++slot) {
        std::memcpy(paletteArray[slot], builtInPalettes[slot], kPaletteBytes);
    }
    paletteCount = kBuiltInPalettes;
    buildGeneratedPalette(paletteArray[kGeneratedPaletteSlot]);
    paletteCount = kGeneratedPaletteSlot + 1;

    freeImages();
    configureImageLoader("-e0 -c");
    imagePaletteSlot = paletteCount;
    std::memcpy(paletteArray[imagePaletteSlot], paletteArray[kGeneratedPaletteSlot], kPaletteBytes);

    imageCount = 0;
    imagePalettes = imagePaletteAllocationFails
                        ? nullptr
                        : new (std::nothrow) uint8_t[static_cast<size_t>(kImageSlots) * kPaletteBytes]();
    if (imagePalettes == nullptr) {
        std::fprintf(stderr, "lumivex98: not enough memory for the image palettes\n");
        std::exit(kImagePaletteExitCode);
    }
    loadImages();
    if (imageCount > 0) ++paletteCount;  // the image palette slot becomes a palette like any other
    loadPaletteFiles();
}

bool loadStartupResources() {
    if (!allocateWorkBuffers()) return false;
    loadPalettesAndImages();
    buildDecayTable();
    buildSineTable();
    loadTranslationTables();
    buildWaveColourMaps();
    return true;
}

}  // namespace lv
