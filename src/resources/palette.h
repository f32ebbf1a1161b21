#pragma once
#include <cstdint>
#include <string>

#include "resources/resource_state.h"

namespace lv {

// The eight built-in palettes (slots 0 to 7 after start-up).
extern const uint8_t builtInPalettes[8][kPaletteBytes];
constexpr int32_t kBuiltInPalettes = 8;
// Computes the generated palette (slot 8): black to red to magenta to blue.
void buildGeneratedPalette(uint8_t* out768);
// Reads a "*.map" palette file into a slot: 256 lines of three numbers (red, green, blue, each
// taken modulo 256). Returns true when the slot holds the file's palette; false when there was
// none to read: no file, fewer than 256 lines, a line without three numbers, or a number
// outside the 32-bit range (the slot may then hold part of the file).
// `why`, when given, says what was wrong with a file that failed.
bool readPaletteFile(const char* name, int32_t slot, std::string* why = nullptr);

}  // namespace lv
