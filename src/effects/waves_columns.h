#pragma once
// Painting the spikes of "Spike S" and "Spike L", several of which share a column. The
// picture is the one drawing them one by one in the given order gives (later over earlier);
// the painter walks the list backwards and writes each pixel at most once.
#include <cstdint>

#include "effects/waves_canvas.h"

namespace lv {

// A spike of a - 1 pixels standing on the bottom edge of `column`, in colour cm(a); pixels
// that would lie above row 0 come back at the bottom of the column.
struct Spike {
    int32_t column;
    int32_t a;
};

// `spikes` in drawing order.
void paintSpikes(const WaveCanvas& canvas, const Spike* spikes, int32_t count);

}  // namespace lv
