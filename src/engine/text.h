#pragma once
#include <cstdint>

#include "core/font.h"

namespace lv {

// Draws text into the work area in palette index `colour` (its low 8 bits), each font pixel
// a scale x scale block, the top-left corner at column x, row y. With a display mode other
// than the first, rows are mirrored: a pixel of row py lands on row 199 - py. Nothing is
// clipped at the work area's right edge (the text runs on into the next row), but nothing is
// written outside the buffer.
void drawText(int32_t x, int32_t y, int32_t scale, int32_t colour, const char* text);

// The twenty silence messages, 19 characters each, centred in their 19 columns.
constexpr int32_t kSilenceMessageLength = 19;
const char* silenceMessage(int32_t index);

}  // namespace lv
