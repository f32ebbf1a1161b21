/*
 * Plain reference forms of the flame kernels, each rewriting the w x h area at p one pixel at a
 * time in place, and referenceFlame picks one by flame-table row. Most sum four neighbours (some
 * weighted twice) and map the sum through kDecay, so the order of the loop decides whether a read
 * sees this frame's value or the last one's.
 */
#include "effects/flame_reference.h"

#include <array>

namespace lv::test {

namespace {

// The decay table of the plain form: a sum of four pixels to their average less one.
constexpr std::array<uint8_t, 1024> kDecay = [] {
    std::array<uint8_t, 1024> table{};
    // For example, a sum of 1020 (four 255s) gives 254 and a sum of 6 gives 0; sums below 4 are
    // clamped to 0.
    for (int32_t s = 0; s < 1024; ++s) table[s] = static_cast<uint8_t>(s < 4 ? 0 : s / 4 - 1);
    return table;
}();

const uint8_t* t() { return kDecay.data(); }

void clearFrom(uint8_t* p, int32_t from, int32_t count) {
    for (int32_t i = 0; i < count; ++i) p[from + i] = 0;
}

// Zeroes the 2*w bytes from one before the start of row h-2 up to the area's second-to-last byte.
void clearTwoRows(uint8_t* p, int32_t w, int32_t h) { clearFrom(p, w * (h - 2) - 1, 2 * w); }

void upSlow(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    // Going forward, every neighbour read lies after k and so still holds last frame's value.
    for (int32_t k = 0; k <= w * (h - 2) - 1; ++k)
        p[k] = t()[p[k + w - 1] + p[k + w] + p[k + w + 1] + p[k + 2 * w]];
}

void upSubtle(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    for (int32_t k = 0; k <= w * (h - 2) - 1; ++k)
        p[k] = t()[((p[k + w - 1] + p[k + w] + p[k + w + 1]) % 256) + p[k + 2 * w]];
}

void upFast(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    // Going backward, the row below is already rewritten this frame; index 0 is never written.
    for (int32_t k = w * (h - 2); k >= 1; --k) p[k] = t()[p[k] + p[k + w - 1] + p[k + w] + p[k + w + 1]];
}

void slowLeft(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    for (int32_t k = 0; k <= w * (h - 2) - 1; ++k)
        p[k] = t()[p[k + 1] + p[k + w] + p[k + w + 1] + p[k + 2 * w]];
}

void leftFast(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    for (int32_t k = w * (h - 2); k >= 1; --k) p[k] = t()[p[k] + 2 * p[k + w + 1] + p[k + w]];
}

void rightSlow(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    // Starts at 1 because it reads p[k-1], which this frame has already rewritten, so values chain
    // rightward.
    for (int32_t k = 1; k <= w * (h - 2) - 1; ++k)
        p[k] = t()[p[k - 1] + p[k + w - 1] + p[k + w] + p[k + 2 * w]];
}

void rightFast(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    for (int32_t k = w * (h - 2); k >= 1; --k) p[k] = t()[p[k] + 2 * p[k + w - 1] + p[k + w]];
}

void water(uint8_t* p, int32_t w, int32_t h) {
    clearFrom(p, w * (h - 1) - 1, w);
    const int32_t half = w * h / 2;
    // Upper pass runs forward to half+w-1; the lower pass then runs backward from the start of the
    // last row for half pixels, reading the two rows above.
    for (int32_t k = 0; k <= half + w - 1; ++k)
        p[k] = t()[p[k + w - 1] + p[k + w] + p[k + w + 1] + p[k + 2 * w]];
    int32_t m = w * (h - 1);
    for (int32_t n = 0; n < half; ++n, --m)
        p[m] = t()[p[m - 2 * w] + p[m - 2 * w + 1] + p[m - w] + p[m - w + 1]];
}

void skyline(uint8_t* p, int32_t w, int32_t h) {
    clearTwoRows(p, w, h);
    for (int32_t k = 0; k <= w * (h - 2) - 1; ++k) p[k] = t()[p[k + w] + 2 * p[k + w + 1] + p[k + w + 2]];
}

void weird(uint8_t* p, int32_t w, int32_t h) {
    // Uses no decay table and clears nothing: the OR of four neighbours, halved.
    for (int32_t k = 1; k <= w * (h - 2) - 1; ++k)
        p[k] = static_cast<uint8_t>((p[k + w - 1] | p[k + w] | p[k + w + 1] | p[k + 2 * w]) >> 1);
}

using Kernel = void (*)(uint8_t*, int32_t, int32_t);

// Rows of the flame table, in order.
constexpr Kernel kKernels[13] = {slowLeft, slowLeft, leftFast,  upSlow, upSubtle, upFast, rightSlow,
                                 rightSlow, rightFast, water,   water,  skyline,  weird};

}  // namespace

// row must be 0 to 12.
void referenceFlame(int32_t row, uint8_t* p, int32_t w, int32_t h) { kKernels[row](p, w, h); }

}  // namespace lv::test
