#include "resources/palette.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "output/screen.h"

namespace lv {

uint8_t paletteArray[kPaletteSlots][kPaletteBytes];
int32_t paletteCount = 1;
int32_t imagePaletteSlot = 9;
uint8_t outputPalette[kPaletteBytes];

namespace {

// fgets reads at most this many characters of a line; a longer line comes in pieces, and
// every piece counts as one line of the file.
constexpr int kLinePiece = 99;

void storeEntry(uint8_t* palette, int32_t entry, uint32_t red, uint32_t green, uint32_t blue) {
    palette[3 * entry] = static_cast<uint8_t>(red % 256);
    palette[3 * entry + 1] = static_cast<uint8_t>(green % 256);
    palette[3 * entry + 2] = static_cast<uint8_t>(blue % 256);
}

}  // namespace

void buildGeneratedPalette(uint8_t* out768) {
    int32_t entry = 0;
    for (int32_t i = 0; i < 64; ++i) storeEntry(out768, entry++, 4 * i, 0, 0);          // black to red
    for (int32_t i = 0; i < 128; ++i) storeEntry(out768, entry++, 255, 0, 2 * i);       // to magenta
    for (int32_t i = 0; i < 64; ++i) storeEntry(out768, entry++, 255 - 4 * i, 0, 255);  // to blue
}

int32_t readPaletteFile(const char* name, int32_t slot) {
    if (name == nullptr || slot < 0 || slot >= kPaletteSlots) return 1;
    std::string path = name;
    if (path.find('.') == std::string::npos) path += ".map";

    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return 1;

    uint8_t* palette = paletteArray[slot];
    char line[kLinePiece + 1];
    int32_t result = 0;
    for (int32_t entry = 0; entry < 256; ++entry) {
        // A file that ends before its 256th line gives no palette, like a line that does
        // not hold three numbers.
        if (std::fgets(line, sizeof line, file) == nullptr) {
            result = 1;
            break;
        }
        unsigned red = 0;
        unsigned green = 0;
        unsigned blue = 0;
        if (std::sscanf(line, "%u %u %u", &red, &green, &blue) < 3) {
            result = 1;
            break;
        }
        storeEntry(palette, entry, red, green, blue);
    }
    std::fclose(file);
    return result;
}

void setPalette(int32_t index) {
    if (index >= 0 && paletteCount > 0) engine.paletteIndex = index % paletteCount;
    refreshPalette();
}

void refreshPalette() {
    // The index is always reduced modulo the count; the mask only keeps a stray value from
    // reading outside the array.
    const int32_t slot = engine.paletteIndex & (kPaletteSlots - 1);
    std::memcpy(outputPalette, paletteArray[slot], kPaletteBytes);
    setPaletteRange(0, 255);
}

}  // namespace lv
