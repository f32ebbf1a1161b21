// The SSE2 span kernel: four pixels at a time.
#include "platform/soft3d/raster_spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

namespace lv::rasterspan {

namespace {

// One attribute at four pixels: (base + f1 k1) + f2 k2, as shadePixel adds it.
inline __m128 attribute(const SpanSetup& s, int32_t a, __m128 f1, __m128 f2) {
    return _mm_add_ps(_mm_add_ps(_mm_set1_ps(s.base[a]), _mm_mul_ps(f1, _mm_set1_ps(s.k1[a]))),
                      _mm_mul_ps(f2, _mm_set1_ps(s.k2[a])));
}

// Rounded to nearest within 0..255, not a number to 0 (max takes its second operand then).
inline __m128i colourOf(__m128 v) {
    const __m128 clamped = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(254.5f));
    return _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
}

inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// What every row of a triangle shares: each edge's values at the four pixels of a group
// relative to its first, its change from one group to the next, and its threshold.
struct RowLanes {
    __m128i offset[3];
    __m128i groupStep[3];
    __m128i threshold[3];
};

inline RowLanes rowLanesOf(const SpanSetup& s) {
    RowLanes l;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t step = s.step[i];  // small enough that four steps fit in 32 bits
        l.offset[i] = _mm_set_epi32(3 * step, 2 * step, step, 0);
        l.groupStep[i] = _mm_set1_epi32(kSse2Group * step);
        l.threshold[i] = _mm_set1_epi32(s.threshold[i]);
    }
    return l;
}

// One row: `groups` groups from the pixel at `depth` and `rgb`, edge values `edge` there.
inline void fillRow(const SpanSetup& s, const RowLanes& l, const int32_t edge[3], int32_t groups, float* depth,
                    uint8_t* rgb) {
    __m128i e[3];
    const __m128i* groupStep = l.groupStep;
    const __m128i* threshold = l.threshold;
    for (int32_t i = 0; i < 3; ++i) e[i] = _mm_add_epi32(_mm_set1_epi32(edge[i]), l.offset[i]);
    for (int32_t g = 0; g < groups; ++g, depth += kSse2Group, rgb += kPixelBytes * kSse2Group) {
        const __m128i covered = _mm_and_si128(
            _mm_and_si128(_mm_cmpgt_epi32(e[0], threshold[0]), _mm_cmpgt_epi32(e[1], threshold[1])),
            _mm_cmpgt_epi32(e[2], threshold[2]));
        const __m128 f1 = _mm_cvtepi32_ps(e[1]);
        const __m128 f2 = _mm_cvtepi32_ps(e[2]);
        for (int32_t i = 0; i < 3; ++i) e[i] = _mm_add_epi32(e[i], groupStep[i]);
        if (_mm_movemask_epi8(covered) == 0) continue;
        const __m128 z = attribute(s, 0, f1, f2);
        const __m128 old = _mm_loadu_ps(depth);
        const __m128i nearer = _mm_and_si128(covered, _mm_castps_si128(_mm_cmpgt_ps(z, old)));
        if (_mm_movemask_epi8(nearer) == 0) continue;
        _mm_storeu_ps(depth, _mm_castsi128_ps(select(nearer, _mm_castps_si128(z), _mm_castps_si128(old))));
        const __m128i red = colourOf(attribute(s, 1, f1, f2));
        const __m128i green = colourOf(attribute(s, 2, f1, f2));
        const __m128i blue = colourOf(attribute(s, 3, f1, f2));
        const __m128i texels = _mm_or_si128(red, _mm_or_si128(_mm_slli_epi32(green, 8), _mm_slli_epi32(blue, 16)));
        __m128i* pixels = reinterpret_cast<__m128i*>(rgb);
        _mm_storeu_si128(pixels, select(nearer, texels, _mm_loadu_si128(pixels)));
    }
}

// Four pixels' colours, one in the low three bytes of each 32-bit lane, packed into the first
// twelve bytes: pairs join within each 64-bit half, then the upper half moves down two bytes.
inline __m128i packTwelve(__m128i x) {
    const __m128i even = _mm_and_si128(x, _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF));
    const __m128i odd = _mm_and_si128(_mm_srli_epi64(x, 8), _mm_set1_epi64x(0x0000FFFFFF000000LL));
    const __m128i pairs = _mm_or_si128(even, odd);
    const __m128i low = _mm_and_si128(pairs, _mm_set_epi64x(0, -1));
    const __m128i high = _mm_srli_si128(_mm_and_si128(pairs, _mm_set_epi64x(-1, 0)), 2);
    return _mm_or_si128(low, high);
}

// Rows the box kernel asks the caches for ahead of filling them.
constexpr int32_t kPrefetchRows = 2;

}  // namespace

void fillGroupsSse2(const SpanSetup& s, const int32_t edge[3], int32_t groups, float* depth, uint8_t* rgb) {
    fillRow(s, rowLanesOf(s), edge, groups, depth, rgb);
}

void fillBoxSse2(const SpanSetup& s, const int32_t edge[3], int32_t groups, int32_t rows, int32_t stride, float* depth,
                 uint8_t* rgb) {
    int32_t e[3] = {edge[0], edge[1], edge[2]};
    const ptrdiff_t ahead = kPrefetchRows * static_cast<ptrdiff_t>(stride);
    const int32_t lastPixel = groups * kSse2Group - 1;
    const RowLanes lanes = rowLanesOf(s);
    for (int32_t row = 0; row < rows; ++row, depth += stride, rgb += kPixelBytes * static_cast<ptrdiff_t>(stride)) {
        // The rows below are asked for now, so that their first touch of the frame does not
        // stall the depth test; past the box's last row only a hint is lost.
        if (row + kPrefetchRows < rows) {
            _mm_prefetch(reinterpret_cast<const char*>(depth + ahead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(depth + ahead + lastPixel), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(rgb + kPixelBytes * ahead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(rgb + kPixelBytes * (ahead + lastPixel) + 3), _MM_HINT_T0);
        }
        fillRow(s, lanes, e, groups, depth, rgb);
        for (int32_t i = 0; i < 3; ++i) e[i] += s.rowStep[i];
    }
}

void packPixelsSse2(const uint8_t* pixels, int32_t groups, uint8_t* rgb) {
    for (int32_t g = 0; g < groups; ++g, pixels += kPixelBytes * kSse2Group, rgb += 3 * kSse2Group) {
        const __m128i bytes = packTwelve(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb), bytes);
        const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
        std::memcpy(rgb + 8, &last, sizeof last);
    }
}

}  // namespace lv::rasterspan

#endif
