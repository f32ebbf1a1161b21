#pragma once
// Painting many short vertical spans, several of which share a column, as drawing them one
// by one in the given order would (later over earlier). Used by the spike waves.
//
// Drawn naively, every span is a loop of unpredictable length down a column: a mispredicted
// branch per span and one cache line per pixel. The painter instead walks the list
// backwards to find the part of each span that stays visible, and then writes the rows the
// spans reach whole, from left to right, giving the pixels no span covers their own value.
#include <cstdint>

#include "effects/waves_canvas.h"

namespace lv {

// Rows `top` to `bottom` (top <= bottom) of `column`, all inside the work area.
struct ColumnSpan {
    int32_t column;
    int32_t top;
    int32_t bottom;
    uint8_t colour;
};

// `spans` in drawing order. Within a column, each span must overlap or adjoin the rows that
// the later spans of that column cover together, so that those rows stay one unbroken run.
// Spans standing on the bottom row satisfy this, and so do spans chained end to start.
void paintColumnSpans(const WaveCanvas& canvas, const ColumnSpan* spans, int32_t count);

}  // namespace lv
