// The thirteen flames. Each rewrites the work area (workWidth x workHeight bytes at the start
// of the work buffer, treated as one linear array) in place, with new pixel values taken
// from the decay of a sum of four neighbours. The passes run in a fixed order and each read
// sees the buffer as it is at that moment; the span primitives reproduce that order exactly
// while computing sixteen pixels at a time where no pixel depends on another of the span.
#include "effects/flames.h"

#include <cstring>

#include "effects/flame_spans.h"
#include "core/engine_state.h"

namespace lv {

namespace {

using flamespan::decay;
using flamespan::Order;

// The work area a flame runs on; empty when there is none big enough to run on.
struct Area {
    uint8_t* p = nullptr;
    int32_t w = 0;
    int32_t h = 0;
};

// Water reads three rows beyond the middle, which needs about six rows; the others need
// three rows and two columns. Real work areas are at least 160 x 100.
constexpr int32_t kMinWidth = 2;
constexpr int32_t kMinHeight = 8;

bool workArea(Area& area) {
    area = {engine.workBuffer, geometry.workWidth, geometry.workHeight};
    return area.p != nullptr && area.w >= kMinWidth && area.h >= kMinHeight &&
           static_cast<int64_t>(area.w) * area.h <=
               static_cast<int64_t>(geometry.bufferWidth) * geometry.bufferHeight;
}

// Zeroes 2W bytes from W(H-2)-1: the last pixel of row H-3, row H-2, and row H-1 but its
// last pixel.
void clearTwoRows(const Area& a) {
    std::memset(a.p + a.w * (a.h - 2) - 1, 0, static_cast<size_t>(2 * a.w));
}

// Zeroes W bytes from W(H-1)-1: the last pixel of row H-2 and row H-1 but its last pixel.
void clearOneRow(const Area& a) {
    std::memset(a.p + a.w * (a.h - 1) - 1, 0, static_cast<size_t>(a.w));
}

// Ascending from 0: the average of the three pixels below and the one two rows below.
void upSlowPass(uint8_t* p, int32_t w, int32_t count) {
    flamespan::sum4(p, p + w - 1, p + w, p + w + 1, p + 2 * w, count, Order::Ascending);
}

void flameSlowLeft() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    const int32_t w = a.w;
    flamespan::sum4(a.p, a.p + 1, a.p + w, a.p + w + 1, a.p + 2 * w, w * (a.h - 2), Order::Ascending);
}

// The Fast kernels run descending from W(H-2) to 1, each pixel from its own old value and
// pixels of the row below, already rewritten by the pass; so a row is computed whole from
// the row below. Up Fast and Right Fast also read, at column 0, the last pixel of the same
// row (the index just before the row below), which the plain order has written by then:
// there column 0 is done after the rest of its row.
void flameLeftFast() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    const int32_t w = a.w;
    uint8_t* p = a.p;
    const int32_t first = w * (a.h - 2);
    p[first] = decay(p[first] + 2 * p[first + w + 1] + p[first + w]);
    for (int32_t r = a.h - 3; r >= 0; --r) {
        uint8_t* row = p + r * w;
        const int32_t from = r > 0 ? 0 : 1;  // pixel 0 is never written
        flamespan::sum121(row + from, row + from, row + from + w + 1, row + from + w, w - from);
    }
}

void flameUpFast() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    const int32_t w = a.w;
    uint8_t* p = a.p;
    const int32_t first = w * (a.h - 2);
    p[first] = decay(p[first] + p[first + w - 1] + p[first + w] + p[first + w + 1]);
    for (int32_t r = a.h - 3; r >= 0; --r) {
        uint8_t* row = p + r * w;
        flamespan::sum4(row + 1, row + 1, row + w, row + w + 1, row + w + 2, w - 1, Order::Ascending);
        if (r > 0) row[0] = decay(row[0] + row[w - 1] + row[w] + row[w + 1]);
    }
}

void flameRightFast() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    const int32_t w = a.w;
    uint8_t* p = a.p;
    const int32_t first = w * (a.h - 2);
    p[first] = decay(p[first] + 2 * p[first + w - 1] + p[first + w]);
    for (int32_t r = a.h - 3; r >= 0; --r) {
        uint8_t* row = p + r * w;
        flamespan::sum121(row + 1, row + 1, row + w, row + w + 1, w - 1);
        if (r > 0) row[0] = decay(row[0] + 2 * row[w - 1] + row[w]);
    }
}

void flameUpSlow() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    upSlowPass(a.p, a.w, a.w * (a.h - 2));
}

void flameUpSubtle() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    const int32_t w = a.w;
    flamespan::sum4Wrapped(a.p, a.p + w - 1, a.p + w, a.p + w + 1, a.p + 2 * w, w * (a.h - 2));
}

void flameSkyline() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    const int32_t w = a.w;
    flamespan::sum121(a.p, a.p + w, a.p + w + 1, a.p + w + 2, w * (a.h - 2));
}

void flameWeird() {
    Area a;
    if (!workArea(a)) return;
    const int32_t w = a.w;
    uint8_t* p = a.p + 1;  // from pixel 1
    flamespan::orHalf(p, p + w - 1, p + w, p + w + 1, p + 2 * w, w * (a.h - 2) - 1);
}

// The upper half and one row more rise as in Up Slow; then, from the first pixel of the
// last row downward in index, half the area sinks: each pixel from the two rows above it.
// The second pass reads only indices below the one it writes, which it has not reached, so
// descending blocks that load before they store give the plain order's result.
void flameWater() {
    Area a;
    if (!workArea(a)) return;
    clearOneRow(a);
    const int32_t w = a.w;
    const int32_t half = w * a.h / 2;
    upSlowPass(a.p, w, half + w);
    const int32_t lowest = w * (a.h - 1) - half + 1;
    uint8_t* m = a.p + lowest;
    flamespan::sum4(m, m - 2 * w, m - 2 * w + 1, m - w, m - w + 1, half, Order::Descending);
}

// Pixel k from the pixel written just before it and three old pixels below.
void flameRightSlow() {
    Area a;
    if (!workArea(a)) return;
    clearTwoRows(a);
    flamespan::rightSmear(a.p, a.w, a.h);
}

}  // namespace

EffectEntry flameTable[] = {
    {flameSlowLeft, true, "Slow Left"},
    {flameSlowLeft, true, "Left Subtle"},
    {flameLeftFast, true, "Left Fast"},
    {flameUpSlow, true, "Up Slow"},
    {flameUpSubtle, true, "Up Subtle"},
    {flameUpFast, true, "Up Fast"},
    {flameRightSlow, true, "Right Slow"},
    {flameRightSlow, true, "Right Subtle"},
    {flameRightFast, true, "Right Fast"},
    {flameWater, true, "Water"},
    {flameWater, true, "Water Subtle"},
    {flameSkyline, true, "Skyline"},
    {flameWeird, true, "Weird"},
    {nullptr, false, "<BAD>"},
};

}  // namespace lv
