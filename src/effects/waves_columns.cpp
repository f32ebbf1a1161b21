#include "effects/waves_columns.h"

#include <algorithm>
#include <cstdint>

namespace lv {

namespace {

// Limits of the row-by-row painter; beyond them the spans are simply drawn in order.
constexpr int32_t kMaxColumns = 1024;
constexpr int32_t kMaxSpans = 2 * kSoundPairs;
constexpr int32_t kMaxBandRows = 256;
// A span can show both above and below the later spans of its column.
constexpr int32_t kMaxChanges = 2 * kMaxSpans;

// Pixel stores may alias anything, so the stride is passed by value to stay in a register.
void fillColumn(uint8_t* pixels, int32_t width, const ColumnSpan& span) {
    uint8_t* p = pixels + span.top * width + span.column;
    for (int32_t y = span.top; y <= span.bottom; ++y, p += width) *p = span.colour;
}

// From `row` down to the end of its covered rows, `column` shows `colour`.
struct Change {
    int32_t row;
    int16_t column;
    uint8_t colour;
};

// What stays visible of the spans. In each column the visible parts of the spans tile one
// unbroken run of rows, the rows the column's spans cover; the column changes colour where
// each part starts.
struct Visible {
    int32_t changes = 0;
    Change change[kMaxChanges];
    int32_t coveredTop[kMaxColumns];  // nothing covered while top > bottom
    int32_t coveredBottom[kMaxColumns];
    // The rows the spans reach.
    int32_t top = INT32_MAX;
    int32_t bottom = -1;
};

// Walks the spans from the last drawn to the first; each one shows only where no later span
// of its column lies: above the rows covered so far, below them, or both.
void findVisible(const ColumnSpan* spans, int32_t count, int32_t width, Visible& v) {
    std::fill_n(v.coveredTop, width, INT32_MAX);
    std::fill_n(v.coveredBottom, width, -1);
    Change* const change = v.change;
    int32_t n = 0;
    // The covered rows of the column at hand stay in registers until the spans move on.
    int32_t column = spans[count - 1].column;
    int32_t top = INT32_MAX;
    int32_t bottom = -1;
    for (int32_t k = count - 1; k >= 0; --k) {
        const ColumnSpan span = spans[k];
        if (span.column != column) {
            v.coveredTop[column] = top;
            v.coveredBottom[column] = bottom;
            column = span.column;
            top = v.coveredTop[column];
            bottom = v.coveredBottom[column];
        }
        if (top > bottom) {
            // Nothing covered yet: seen as an empty run just below the span, the whole span
            // shows as one part above it.
            top = span.bottom + 1;
            bottom = span.bottom;
        }
        // Whether a span shows follows the music and cannot be predicted: both changes are
        // written, and one not kept is overwritten by the next.
        change[n] = Change{span.top, static_cast<int16_t>(column), span.colour};
        n += span.top < top ? 1 : 0;
        change[n] = Change{bottom + 1, static_cast<int16_t>(column), span.colour};
        n += span.bottom > bottom ? 1 : 0;
        top = std::min(top, span.top);
        bottom = std::max(bottom, span.bottom);
        v.top = std::min(v.top, span.top);
        v.bottom = std::max(v.bottom, span.bottom);
    }
    v.coveredTop[column] = top;
    v.coveredBottom[column] = bottom;
    v.changes = n;
}

// The changes sorted by row: those of band row y (counted from the top of the band) are
// change[rowStart[y]] to change[rowStart[y + 1] - 1].
struct ChangesByRow {
    int32_t rows;
    int32_t rowStart[kMaxBandRows + 1];
    struct Entry {
        int16_t column;
        uint8_t colour;
    } change[kMaxChanges];
};

void sortByRow(const Visible& v, ChangesByRow& sorted) {
    const int32_t rows = v.bottom - v.top + 1;
    sorted.rows = rows;
    int32_t next[kMaxBandRows + 1] = {};
    for (int32_t k = 0; k < v.changes; ++k) ++next[v.change[k].row - v.top + 1];
    for (int32_t y = 0; y < rows; ++y) next[y + 1] += next[y];
    std::copy_n(next, rows + 1, sorted.rowStart);
    for (int32_t k = 0; k < v.changes; ++k) {
        const Change& c = v.change[k];
        sorted.change[next[c.row - v.top]++] = {c.column, c.colour};
    }
}

// Writes the band row by row, keeping the colour each column shows on the current row.
void paintRows(const WaveCanvas& canvas, const Visible& v, const ChangesByRow& changes) {
    const int32_t w = canvas.width;
    // Each column's covered rows, counted from the top of the band; none where first > last.
    uint8_t first[kMaxColumns];
    uint8_t last[kMaxColumns];
    for (int32_t x = 0; x < w; ++x) {
        const bool covered = v.coveredTop[x] <= v.coveredBottom[x];
        first[x] = static_cast<uint8_t>(covered ? v.coveredTop[x] - v.top : kMaxBandRows - 1);
        last[x] = static_cast<uint8_t>(covered ? v.coveredBottom[x] - v.top : 0);
    }
    uint8_t colour[kMaxColumns];
    std::fill_n(colour, w, 0);
    uint8_t* row = canvas.pixels + v.top * w;
    for (int32_t y = 0; y < changes.rows; ++y, row += w) {
        for (int32_t k = changes.rowStart[y]; k < changes.rowStart[y + 1]; ++k) {
            colour[changes.change[k].column] = changes.change[k].colour;
        }
        // Uncovered pixels are rewritten unchanged, so that whole rows blend in vector
        // registers. The steps of 16 columns become single vector operations even where
        // the compiler does not vectorize loops (-O2); the last w mod 16 go one by one.
        const auto y8 = static_cast<uint8_t>(y);
        auto blend = [&](int32_t x) {
            const auto show = static_cast<uint8_t>(-((first[x] <= y8) & (y8 <= last[x])));
            row[x] = static_cast<uint8_t>((row[x] & ~show) | (colour[x] & show));
        };
        const int32_t whole = w - w % 16;
        for (int32_t x0 = 0; x0 < whole; x0 += 16) {
            for (int32_t x = x0; x < x0 + 16; ++x) blend(x);
        }
        for (int32_t x = whole; x < w; ++x) blend(x);
    }
}

}  // namespace

void paintColumnSpans(const WaveCanvas& canvas, const ColumnSpan* spans, int32_t count) {
    if (count <= 0) return;
    if (canvas.width <= kMaxColumns && count <= kMaxSpans) {
        Visible visible;
        findVisible(spans, count, canvas.width, visible);
        if (visible.bottom - visible.top + 1 <= kMaxBandRows) {
            ChangesByRow sorted;
            sortByRow(visible, sorted);
            paintRows(canvas, visible, sorted);
            return;
        }
    }
    for (int32_t k = 0; k < count; ++k) fillColumn(canvas.pixels, canvas.width, spans[k]);
}

}  // namespace lv
