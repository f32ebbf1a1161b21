#pragma once
// The pictures' materials: the palette array, the images and the translation tables. The
// palette array lives for the process; images and tables live for one run (loaded at engine
// start, freed at engine stop). Each field names who writes it; all of it is engine-thread
// state.
#include <cstdint>
#include <memory>

namespace lv {

constexpr int32_t kPaletteSlots = 256;
constexpr int32_t kPaletteBytes = 768;
constexpr int32_t kImageSlots = 32;
constexpr int32_t kMaxTranslationTables = 20;

struct ImageSlot {
    uint32_t width = 0;
    uint32_t height = 0;
    // Only the rows the loader decoded are stored; the rows below them read as 0.
    uint32_t storedRows = 0;
    std::unique_ptr<uint8_t[]> pixels;  // width x storedRows palette indices

    // Pixel row y (y below storedRows).
    const uint8_t* row(uint32_t y) const { return pixels.get() + static_cast<size_t>(y) * width; }
};

// The converted map of the translation table in use: one source index per buffer pixel.
struct TranslationMap {
    std::unique_ptr<uint32_t[]> entries;  // allocateMap (translation.cpp); null: translation off
    size_t capacity = 0;                  // allocateMap
    bool built = false;                   // mapReady, for the table and size below
    int32_t table = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct ResourceState {
    // Written by loadPalettesAndImages (engine/startup.cpp), readPaletteFile (a file's slot),
    // loadImage (the image palette slot) and the image flashes (engine/images.cpp, the image
    // palette slot).
    uint8_t paletteArray[kPaletteSlots][kPaletteBytes]{};
    int32_t paletteCount = 1;      // loadPalettesAndImages
    int32_t imagePaletteSlot = 9;  // loadPalettesAndImages
    // The colours last handed to the screen: refreshPalette (engine/palette_select.cpp).
    uint8_t outputPalette[kPaletteBytes]{};

    // The images of a run: loadPalettesAndImages fills them, freeImages (engine stop) empties them.
    ImageSlot imageSlots[kImageSlots];
    int32_t imageCount = 0;
    std::unique_ptr<uint8_t[]> imagePalettes;  // kImageSlots x 768 bytes, one palette per image
    bool imageLoaderReadsPalettes = true;      // configureImageLoader (pcx.cpp)

    // The translation tables of a run: loadTranslationTables and freeTranslationTables.
    std::unique_ptr<uint16_t[]> tables[kMaxTranslationTables];
    int32_t tablesLoaded = 0;
    TranslationMap map;              // applyTranslationTable builds it on demand
    int64_t mapBuilds = 0;           // buildMap: how many times since program start
    bool failMapAllocation = false;  // tests only
};

extern ResourceState resources;

// Frees the images and tables and puts every resource back to its program-start value.
void resetResourceState();

}  // namespace lv
