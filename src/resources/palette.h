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

// Makes palette (index modulo the count) current; a negative index keeps the current one.
void setPalette(int32_t index);
// Copies the current palette to the output palette and queues all 256 entries for upload.
void refreshPalette();

}  // namespace lv
