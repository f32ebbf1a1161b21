#pragma once
#include <cstdint>

namespace lv {

constexpr int32_t kPaletteSlots = 256;
constexpr int32_t kPaletteBytes = 768;

extern uint8_t paletteArray[kPaletteSlots][kPaletteBytes];
extern int32_t paletteCount;
extern int32_t imagePaletteSlot;
// The colours last handed to the screen.
extern uint8_t outputPalette[kPaletteBytes];

// The eight built-in palettes (slots 0 to 7 after start-up).
extern const uint8_t builtInPalettes[8][kPaletteBytes];
// Computes the generated palette (slot 8): black to red to magenta to blue.
void buildGeneratedPalette(uint8_t* out768);
// Reads a "*.map" palette file into a slot. Returns 0 on success, 1 on failure.
int32_t readPaletteFile(const char* name, int32_t slot);

// Makes palette (index modulo the count) current; a negative index keeps the current one.
void setPalette(int32_t index);
// Copies the current palette to the output palette and queues all 256 entries for upload.
void refreshPalette();

}  // namespace lv
