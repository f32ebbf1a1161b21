// The AVX2 span kernel: eight pixels at a time. Only this file is built for AVX2 (and not for
// fused multiply-add, which would round differently); drawTriangle calls it after asking the
// processor.
#include "platform/soft3d/raster_spans.h"

#if defined(LV_RASTER_AVX2)
#include <immintrin.h>

#include <cstddef>

#define LV_AVX2 __attribute__((target("avx2")))
// Helpers are inlined so their registers never go through memory.
#define LV_AVX2_INLINE inline __attribute__((target("avx2"), always_inline))

namespace lv::rasterspan {

namespace {

// A triangle's interpolation spread over the lanes once, so that the shading of each group
// takes it from memory instead of spreading it again: base, k1 and k2 of each attribute.
struct Shading {
    __m256 base[4];
    __m256 k1[4];
    __m256 k2[4];
};

LV_AVX2_INLINE Shading shadingOf(const SpanSetup& s) {
    Shading v;
    for (int32_t a = 0; a < 4; ++a) {
        v.base[a] = _mm256_set1_ps(s.base[a]);
        v.k1[a] = _mm256_set1_ps(s.k1[a]);
        v.k2[a] = _mm256_set1_ps(s.k2[a]);
    }
    return v;
}

// One attribute at eight pixels: (base + f1 k1) + f2 k2, as shadePixel adds it.
LV_AVX2_INLINE __m256 attribute(const Shading& v, int32_t a, __m256 f1, __m256 f2) {
    return _mm256_add_ps(_mm256_add_ps(v.base[a], _mm256_mul_ps(f1, v.k1[a])), _mm256_mul_ps(f2, v.k2[a]));
}

// A colour rounded to the nearest whole number, not yet limited to 0..255: the packs in
// colourBytes do that. Above 254.5 it is held at 254.5, and min keeps a value that is not a
// number (its second operand), which the conversion turns into the most negative integer, so
// that the packs take it to 0; anything below 0 goes to 0 there as well. This gives what
// roundColour gives for every value, with no max.
LV_AVX2_INLINE __m256i roundedColourOf(__m256 v) {
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_min_ps(_mm256_set1_ps(254.5f), v), _mm256_set1_ps(0.5f)));
}

// Eight pixels' colours as the colour buffer holds them: red, green, blue and a zero byte
// each. Saturating packs limit each colour to 0..255; one shuffle per 128-bit half then
// interleaves its four pixels.
LV_AVX2_INLINE __m256i pixelWords(__m256i red, __m256i green, __m256i blue) {
    // Per half after the packs: r0..r3 g0..g3 b0..b3 and four zeros.
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(red, green), _mm256_packs_epi32(blue, _mm256_setzero_si256()));
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(bytes, order);
}

// What every row of a triangle shares: each edge's values at the eight pixels of a group
// relative to its first, its change from one group to the next, and its threshold.
struct RowLanes {
    __m256i offset[3];
    __m256i groupStep[3];
    __m256i threshold[3];
};

LV_AVX2_INLINE RowLanes rowLanesOf(const SpanSetup& s) {
    RowLanes l;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t i = 0; i < 3; ++i) {
        const __m256i step = _mm256_set1_epi32(s.step[i]);  // small enough that eight steps fit in 32 bits
        l.offset[i] = _mm256_mullo_epi32(lanes, step);
        l.groupStep[i] = _mm256_slli_epi32(step, 3);
        l.threshold[i] = _mm256_set1_epi32(s.threshold[i]);
    }
    return l;
}

// The covered pixels of a group (edge values f1, f2 as floats): depth test, then depth and
// colour written where it passes.
LV_AVX2_INLINE void shadeGroup(const Shading& s, __m256 f1, __m256 f2, __m256i covered, float* depth, uint8_t* rgb) {
    const __m256 z = attribute(s, 0, f1, f2);
    const __m256 old = _mm256_loadu_ps(depth);
    const __m256 nearer = _mm256_and_ps(_mm256_castsi256_ps(covered), _mm256_cmp_ps(z, old, _CMP_GT_OQ));
    if (_mm256_testz_ps(nearer, nearer)) return;
    _mm256_storeu_ps(depth, _mm256_blendv_ps(old, z, nearer));
    const __m256i red = roundedColourOf(attribute(s, 1, f1, f2));
    const __m256i green = roundedColourOf(attribute(s, 2, f1, f2));
    const __m256i blue = roundedColourOf(attribute(s, 3, f1, f2));
    __m256i* pixels = reinterpret_cast<__m256i*>(rgb);
    _mm256_storeu_si256(pixels, _mm256_blendv_epi8(_mm256_loadu_si256(pixels), pixelWords(red, green, blue),
                                                   _mm256_castps_si256(nearer)));
}

// The edge tests of a group: all bits of a lane set where each edge value is above its
// threshold.
LV_AVX2_INLINE __m256i coverOf(const __m256i e[3], const __m256i threshold[3]) {
    return _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(e[0], threshold[0]), _mm256_cmpgt_epi32(e[1], threshold[1])),
        _mm256_cmpgt_epi32(e[2], threshold[2]));
}

// One row: `groups` groups from the pixel at `depth` and `rgb`, edge values `edge` there.
LV_AVX2_INLINE void fillRow(const Shading& s, const RowLanes& l, const int32_t edge[3], int32_t groups, float* depth,
                            uint8_t* rgb) {
    __m256i e[3];
    for (int32_t i = 0; i < 3; ++i) e[i] = _mm256_add_epi32(_mm256_set1_epi32(edge[i]), l.offset[i]);
    for (int32_t g = 0; g < groups; ++g, depth += kAvx2Group, rgb += kPixelBytes * kAvx2Group) {
        const __m256i covered = coverOf(e, l.threshold);
        const __m256 f1 = _mm256_cvtepi32_ps(e[1]);
        const __m256 f2 = _mm256_cvtepi32_ps(e[2]);
        for (int32_t i = 0; i < 3; ++i) e[i] = _mm256_add_epi32(e[i], l.groupStep[i]);
        if (_mm256_testz_si256(covered, covered)) continue;
        shadeGroup(s, f1, f2, covered, depth, rgb);
    }
}

// A group of a small box that the triangle covers, found before any group is shaded.
struct CoveredGroup {
    __m256 f1;
    __m256 f2;
    __m256i covered;
    ptrdiff_t at;  // pixels from the box's first
};
// Rows of a box searched at once, and the widest box searched: the widest the rasterizer sends.
// A wider one would be filled row by row.
constexpr int32_t kSearchRows = 16;
constexpr int32_t kSearchGroups = kBoxWidth / kAvx2Group;
static_assert(kSearchGroups * kAvx2Group == kBoxWidth, "a box is whole groups wide");

// The covered groups of rows first..last-1 of a box at most kSearchGroups wide, in the order
// the rows kernel would shade them; `rowStart` holds the edge values at the first group of row
// `first` and moves on to row `last`. Whether a group is covered decides only where the next
// one is written, not which way the code goes: in a small triangle that turn is a guess the
// processor often gets wrong, and the shading loop over the list has none.
LV_AVX2_INLINE int32_t findCoveredGroups(const SpanSetup& s, const RowLanes& l, __m256i rowStart[3], int32_t first,
                                         int32_t last, int32_t groups, int32_t stride, CoveredGroup* found) {
    int32_t n = 0;
    for (int32_t row = first; row < last; ++row) {
        __m256i e[3] = {rowStart[0], rowStart[1], rowStart[2]};
        for (int32_t g = 0; g < groups; ++g) {
            CoveredGroup& c = found[n];
            c.covered = coverOf(e, l.threshold);
            c.f1 = _mm256_cvtepi32_ps(e[1]);
            c.f2 = _mm256_cvtepi32_ps(e[2]);
            c.at = static_cast<ptrdiff_t>(row) * stride + g * kAvx2Group;
            n += _mm256_testz_si256(c.covered, c.covered) ? 0 : 1;
            for (int32_t i = 0; i < 3; ++i) e[i] = _mm256_add_epi32(e[i], l.groupStep[i]);
        }
        for (int32_t i = 0; i < 3; ++i) rowStart[i] = _mm256_add_epi32(rowStart[i], _mm256_set1_epi32(s.rowStep[i]));
    }
    return n;
}

}  // namespace

LV_AVX2 void fillGroupsAvx2(const SpanSetup& s, const int32_t edge[3], int32_t groups, float* depth, uint8_t* rgb) {
    fillRow(shadingOf(s), rowLanesOf(s), edge, groups, depth, rgb);
}

LV_AVX2 void fillBoxAvx2(const SpanSetup& s, const int32_t edge[3], int32_t groups, int32_t rows, int32_t stride, float* depth,
                 uint8_t* rgb) {
    const RowLanes lanes = rowLanesOf(s);
    const Shading shading = shadingOf(s);
    if (groups > kSearchGroups) {
        int32_t e[3] = {edge[0], edge[1], edge[2]};
        for (int32_t row = 0; row < rows; ++row, depth += stride, rgb += kPixelBytes * static_cast<ptrdiff_t>(stride)) {
            fillRow(shading, lanes, e, groups, depth, rgb);
            for (int32_t i = 0; i < 3; ++i) e[i] += s.rowStep[i];
        }
        return;
    }
    __m256i rowStart[3];
    for (int32_t i = 0; i < 3; ++i) rowStart[i] = _mm256_add_epi32(_mm256_set1_epi32(edge[i]), lanes.offset[i]);
    CoveredGroup found[kSearchRows * kSearchGroups];
    for (int32_t first = 0; first < rows; first += kSearchRows) {
        const int32_t last = rows - first > kSearchRows ? first + kSearchRows : rows;
        const int32_t n = findCoveredGroups(s, lanes, rowStart, first, last, groups, stride, found);
        for (int32_t k = 0; k < n; ++k) {
            const CoveredGroup& c = found[k];
            shadeGroup(shading, c.f1, c.f2, c.covered, depth + c.at, rgb + kPixelBytes * c.at);
        }
    }
}

// Per group of eight pixels: each half's twelve colour bytes moved together by one shuffle,
// the two halves joined by a permute, then written as sixteen bytes and eight.
LV_AVX2 void packPixelsAvx2(const uint8_t* pixels, int32_t groups, uint8_t* rgb) {
    const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    for (int32_t g = 0; g < groups; ++g, pixels += kPixelBytes * kAvx2Group, rgb += 3 * kAvx2Group) {
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, order), join);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 16), _mm256_extracti128_si256(bytes, 1));
    }
}

}  // namespace lv::rasterspan

#endif
