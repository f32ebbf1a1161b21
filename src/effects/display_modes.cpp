// The display modes: each turns the work area into a full bufferWidth x bufferHeight picture,
// flipped, split or mirrored, and presents it. The mirroring modes compose the picture in the
// second buffer.
#include "effects/display_modes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/engine_state.h"
#include "output/screen.h"

namespace lv {

namespace {

// What a mirroring handler works with. The work area is clamped to what the mode can show,
// so that a work area left larger than the mode's divisors allow (as a particle interlude
// leaves it) can never carry the mirror images past the second buffer.
struct Frame {
    const uint8_t* work = nullptr;
    uint8_t* out = nullptr;
    int32_t stride = 0;  // the work area's row length
    int32_t fw = 0;
    int32_t fh = 0;
    int32_t w = 0;  // columns and rows of the work area in use
    int32_t h = 0;
};

bool frameFor(Frame& f, int32_t xDivisor, int32_t yDivisor) {
    f.work = engine.workBuffer;
    f.out = engine.secondBuffer;
    f.stride = geometry.workWidth;
    f.fw = geometry.bufferWidth;
    f.fh = geometry.bufferHeight;
    f.w = std::min(geometry.workWidth, f.fw / xDivisor);
    f.h = std::min(geometry.workHeight, f.fh / yDivisor);
    return f.work != nullptr && f.out != nullptr && f.w > 0 && f.h > 0 &&
           static_cast<int64_t>(f.stride) * geometry.workHeight <= static_cast<int64_t>(f.fw) * f.fh;
}

const uint8_t* workRow(const Frame& f, int32_t r) { return f.work + static_cast<size_t>(r) * f.stride; }
uint8_t* outRow(const Frame& f, int32_t d) { return f.out + static_cast<size_t>(d) * f.fw; }

#if defined(__SSE2__)
inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i reversed(__m128i v) {
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));  // swap the bytes of each word
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));            // reverse the words of each half
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));  // swap the halves
}
#endif

// dst[j] = src[n - 1 - j]. The two must not overlap.
void reverseCopy(uint8_t* dst, const uint8_t* src, int32_t n) {
    int32_t j = 0;
#if defined(__SSE2__)
    for (; j + 16 <= n; j += 16) store(dst + j, reversed(load(src + n - 16 - j)));
#endif
    for (; j < n; ++j) dst[j] = src[n - 1 - j];
}

// Writes src followed by src reversed (2n bytes) to both a and b.
void mirrorRowTwice(uint8_t* a, uint8_t* b, const uint8_t* src, int32_t n) {
    int32_t j = 0;
#if defined(__SSE2__)
    for (; j + 16 <= n; j += 16) {
        const __m128i v = load(src + j);
        const __m128i r = reversed(v);
        store(a + j, v);
        store(b + j, v);
        store(a + 2 * n - 16 - j, r);
        store(b + 2 * n - 16 - j, r);
    }
#endif
    for (; j < n; ++j) {
        a[j] = b[j] = src[j];
        a[2 * n - 1 - j] = b[2 * n - 1 - j] = src[j];
    }
}

// Copies work rows first .. first+count-1 to display rows starting at `to`, in order or, with
// `upsideDown`, from the last to the first.
void copyRows(const Frame& f, int32_t to, int32_t count, bool upsideDown) {
    if (!upsideDown && f.stride == f.fw && f.w == f.fw) {
        std::memcpy(outRow(f, to), workRow(f, 0), static_cast<size_t>(f.fw) * count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(outRow(f, to + i), workRow(f, upsideDown ? count - 1 - i : i), static_cast<size_t>(f.w));
    }
}

void displayUpwards() {
    if (engine.workBuffer != nullptr) presentFrame(engine.workBuffer, false);
}

void displayDownwards() {
    if (engine.workBuffer != nullptr) presentFrame(engine.workBuffer, true);
}

// The work area flipped above, upright below: its top row meets itself at the centre.
void displaySplitOut() {
    Frame f;
    if (!frameFor(f, 1, 2)) return;
    copyRows(f, 0, f.h, true);
    copyRows(f, f.h, f.h, false);
    presentFrame(f.out, false);
}

// The work area upright above, flipped below: its bottom row meets itself at the centre.
void displaySplitIn() {
    Frame f;
    if (!frameFor(f, 1, 2)) return;
    copyRows(f, 0, f.h, false);
    copyRows(f, f.h, f.h, true);
    presentFrame(f.out, false);
}

// The work area in the top-left quarter, mirrored into the other three.
void displayKaleidescope() {
    Frame f;
    if (!frameFor(f, 2, 2)) return;
    for (int32_t r = 0; r < f.h; ++r) mirrorRowTwice(outRow(f, r), outRow(f, f.fh - 1 - r), workRow(f, r), f.w);
    presentFrame(f.out, false);
}

// The 90-degree modes. Screen row y shows work column colOf(y), screen column x shows work
// row rowOf(x), each map scaling its screen side onto the work area's side by nearest
// neighbour, so the turned work area fills its part of the screen whatever the sizes. The
// left part of each row is built by turning 16 x 16 blocks of the work area, each block
// taking the 16 work rows of 16 adjacent screen columns; the right part mirrors it, and the
// 90-degree kaleidoscope also mirrors its upper rows into the lower ones.
constexpr int32_t kMaxSide = 4096;
int32_t rowOffset[kMaxSide];  // per screen column of the left part: offset of its work row
int32_t firstRow[kMaxSide];   // per work column: the first screen row showing it
int32_t rowCount[kMaxSide];   // per work column: how many screen rows show it (0 or more)

enum class Turn { Outward, Inward, FourWay };

// Writes one turned pixel to every screen row that shows work column c.
void putPixel(const Frame& f, int32_t c, int32_t x, uint8_t value) {
    for (int32_t k = 0; k < rowCount[c]; ++k) outRow(f, firstRow[c] + k)[x] = value;
}

void turnPixels(const Frame& f, int32_t fromColumn, int32_t toColumn, int32_t fromX, int32_t toX) {
    for (int32_t x = fromX; x < toX; ++x) {
        const uint8_t* row = f.work + rowOffset[x];
        for (int32_t c = fromColumn; c < toColumn; ++c) putPixel(f, c, x, row[c]);
    }
}

#if defined(__SSE2__)
// Turns 16 rows of 16 bytes. The rows go in with their index bits reversed; out comes
// v[c] = byte c of every row, in row order.
void transpose16(__m128i v[16]) {
    __m128i t[16];
    for (int32_t i = 0; i < 8; ++i) {
        t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + 8]);
        t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + 8]);
    }
    for (int32_t i = 0; i < 8; ++i) {
        v[2 * i] = _mm_unpacklo_epi16(t[i], t[i + 8]);
        v[2 * i + 1] = _mm_unpackhi_epi16(t[i], t[i + 8]);
    }
    for (int32_t i = 0; i < 8; ++i) {
        t[2 * i] = _mm_unpacklo_epi32(v[i], v[i + 8]);
        t[2 * i + 1] = _mm_unpackhi_epi32(v[i], v[i + 8]);
    }
    for (int32_t i = 0; i < 8; ++i) {
        v[2 * i] = _mm_unpacklo_epi64(t[i], t[i + 8]);
        v[2 * i + 1] = _mm_unpackhi_epi64(t[i], t[i + 8]);
    }
}

constexpr int32_t kReversed4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

void turnBlocks(const Frame& f, int32_t columns, int32_t width) {
    __m128i v[16];
    for (int32_t x = 0; x < width; x += 16) {
        for (int32_t c = 0; c < columns; c += 16) {
            for (int32_t i = 0; i < 16; ++i) v[i] = load(f.work + rowOffset[x + kReversed4[i]] + c);
            transpose16(v);
            for (int32_t i = 0; i < 16; ++i) {
                for (int32_t k = 0; k < rowCount[c + i]; ++k) store(outRow(f, firstRow[c + i] + k) + x, v[i]);
            }
        }
    }
}
#endif

void displayTurned(Turn turn) {
    Frame f;
    if (!frameFor(f, 1, 1) || f.fw > kMaxSide || f.fh > kMaxSide) return;
    const int32_t leftWidth = f.fw - f.fw / 2;  // columns built; the rest mirror them
    const int32_t mirrored = f.fw / 2;
    const int32_t rows = turn == Turn::FourWay ? f.fh - f.fh / 2 : f.fh;
    for (int32_t x = 0; x < leftWidth; ++x) {
        const int32_t fromEdge = turn == Turn::Inward ? leftWidth - 1 - x : x;
        rowOffset[x] = fromEdge * f.h / leftWidth * f.stride;
    }
    for (int32_t c = 0; c < f.w; ++c) rowCount[c] = 0;
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t c = y * f.w / rows;
        if (rowCount[c]++ == 0) firstRow[c] = y;
    }
    int32_t blockColumns = 0;
    int32_t blockWidth = 0;
#if defined(__SSE2__)
    blockColumns = f.w & ~15;
    blockWidth = leftWidth & ~15;
    turnBlocks(f, blockColumns, blockWidth);
#endif
    turnPixels(f, blockColumns, f.w, 0, leftWidth);
    turnPixels(f, 0, blockColumns, blockWidth, leftWidth);
    for (int32_t y = 0; y < rows; ++y) reverseCopy(outRow(f, y) + f.fw - mirrored, outRow(f, y), mirrored);
    for (int32_t y = rows; y < f.fh; ++y) {
        std::memcpy(outRow(f, y), outRow(f, f.fh - 1 - y), static_cast<size_t>(f.fw));
    }
    presentFrame(f.out, false);
}

// Work row 0, where rising flames go, at the left and right edges.
void displayTurnedMirror() { displayTurned(Turn::Outward); }
// Work row 0 at the centre line.
void displayTurnedMirror2() { displayTurned(Turn::Inward); }
// Work row 0 at the left and right edges, mirrored top to bottom as well.
void displayTurnedKaleidescope() { displayTurned(Turn::FourWay); }

}  // namespace

const int32_t displayDivisors[8][2] = {{1, 1}, {1, 1}, {1, 2}, {1, 2},
                                       {2, 2}, {2, 1}, {2, 1}, {2, 2}};

EffectEntry displayTable[] = {
    {displayUpwards, true, "Upwards"},
    {displayDownwards, true, "Downwards"},
    {displaySplitOut, true, "Hor. Split out"},
    {displaySplitIn, true, "Hor. Split in"},
    {displayKaleidescope, true, "Kaleidescope"},
    {displayTurnedMirror, false, "90deg rot. mirror"},
    {displayTurnedMirror2, false, "90deg rot. mirror 2"},
    {displayTurnedKaleidescope, false, "90deg Kaleidescope"},
    {nullptr, false, "<BAD>"},
};

}  // namespace lv
