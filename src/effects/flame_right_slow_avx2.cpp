// Right Slow's chain kernel for processors with AVX2: sixteen segments per group, eight in
// each 128-bit half of the registers, so every shuffle serves two segments at once. Only this
// file is built for AVX2; rightSmear calls it after asking the processor.
//
// The shuffles are the cost, so the pixels are widened to 16 bits by multiply-adds, masks and
// shifts instead: the even steps of a block of sixteen and the odd ones go to separate registers,
// each block's eight even and eight odd steps are turned into lanes apart, and on the way
// back an even and an odd result join as the low and high byte of one word.
#include "effects/flame_smear.h"

#if defined(LV_SMEAR_AVX2)
#include <immintrin.h>

#include <algorithm>

#define LV_AVX2 __attribute__((target("avx2")))
// Helpers are inlined so their registers never go through memory.
#define LV_AVX2_INLINE inline __attribute__((target("avx2"), always_inline))

namespace lv::flamespan {

namespace {

constexpr int32_t kChains = 16;
constexpr int32_t kBlock = 16;  // steps of a segment taken at once
constexpr int32_t kMaxSegment = 256;

// The three old pixels below each pixel of the group, taken before the group is written, in
// the order the chains read them (sumIndex). Scratch space of smearGroupsAvx2 on the engine
// thread: it holds nothing from one call to the next.
alignas(32) uint16_t groupSums[kChains * kMaxSegment];

// Where the sum for step j of segment c lies: by block of sixteen steps; in a block, for each
// segment i < 8, the even steps of segments i and i + 8, then their odd steps, so that one
// load gives a row of the block to turn. The next block of the same segment lies kBlockSums on.
constexpr int32_t kBlockSums = 8 * 2 * 2 * 8;
constexpr int32_t sumIndex(int32_t c, int32_t j) {
    const int32_t block = j >> 4, row = c & 7, half = c >> 3, odd = j & 1, step = (j & 15) >> 1;
    return block * kBlockSums + (((row * 2 + odd) * 2 + half) * 8 + step);
}

// The sums of a run of steps in two registers, the even steps' and the odd ones'.
struct SplitSums {
    __m256i even, odd;
};

// a and b start one pixel apart, so each 16-bit word of a sums the two upper-row pixels of an
// even step and each word of b those of an odd step: one multiply-add by ones widens and adds
// them. The row two below is widened by masking and shifting. None of it costs a shuffle.
LV_AVX2_INLINE SplitSums splitSums(__m256i a, __m256i b, __m256i d) {
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i even = _mm256_add_epi16(_mm256_maddubs_epi16(a, ones),
                                          _mm256_and_si256(d, _mm256_set1_epi16(0x00FF)));
    const __m256i odd = _mm256_add_epi16(_mm256_maddubs_epi16(b, ones), _mm256_srli_epi16(d, 8));
    return {even, odd};
}

LV_AVX2_INLINE __m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

LV_AVX2_INLINE __m256i load16(const uint8_t* p) {
    return _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

LV_AVX2_INLINE void storeLow(uint16_t* p, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
}

LV_AVX2_INLINE void storeHigh(uint16_t* p, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_extracti128_si256(v, 1));
}

// Takes the sums of the whole group, segment by segment, two blocks at a time.
LV_AVX2 void takeSums(const uint8_t* q, int32_t w, int32_t length) {
    for (int32_t c = 0; c < kChains; ++c) {
        const uint8_t* s = q + c * length;
        uint16_t* out = groupSums + sumIndex(c, 0);
        int32_t j = 0;
        for (; j + 2 * kBlock <= length; j += 2 * kBlock, out += 2 * kBlockSums) {
            const SplitSums v = splitSums(load32(s + j + w - 1), load32(s + j + w), load32(s + j + 2 * w));
            storeLow(out, v.even);
            storeLow(out + 16, v.odd);
            storeHigh(out + kBlockSums, v.even);
            storeHigh(out + kBlockSums + 16, v.odd);
        }
        if (j < length) {
            const SplitSums v = splitSums(load16(s + j + w - 1), load16(s + j + w), load16(s + j + 2 * w));
            storeLow(out, v.even);
            storeLow(out + 16, v.odd);
        }
    }
}

// Turns an 8 x 8 block of 16-bit values in each half of the registers.
LV_AVX2_INLINE void transpose8(__m256i a[8]) {
    const __m256i t0 = _mm256_unpacklo_epi16(a[0], a[1]), t1 = _mm256_unpackhi_epi16(a[0], a[1]);
    const __m256i t2 = _mm256_unpacklo_epi16(a[2], a[3]), t3 = _mm256_unpackhi_epi16(a[2], a[3]);
    const __m256i t4 = _mm256_unpacklo_epi16(a[4], a[5]), t5 = _mm256_unpackhi_epi16(a[4], a[5]);
    const __m256i t6 = _mm256_unpacklo_epi16(a[6], a[7]), t7 = _mm256_unpackhi_epi16(a[6], a[7]);
    const __m256i u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
    a[0] = _mm256_unpacklo_epi64(u0, u4);
    a[1] = _mm256_unpackhi_epi64(u0, u4);
    a[2] = _mm256_unpacklo_epi64(u1, u5);
    a[3] = _mm256_unpackhi_epi64(u1, u5);
    a[4] = _mm256_unpacklo_epi64(u2, u6);
    a[5] = _mm256_unpackhi_epi64(u2, u6);
    a[6] = _mm256_unpacklo_epi64(u3, u7);
    a[7] = _mm256_unpackhi_epi64(u3, u7);
}

LV_AVX2_INLINE void loadRows(__m256i even[8], __m256i odd[8], const uint16_t* block) {
    for (int32_t row = 0; row < 8; ++row) {
        even[row] = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + row * 32));
        odd[row] = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + row * 32 + 16));
    }
}

// Runs the sixteen chains of a group, a block of sixteen steps at a time.
LV_AVX2 void runChains(uint8_t* q, int32_t length) {
    const __m256i four = _mm256_set1_epi16(4);
    // Lane 0 from the true previous pixel, the rest from 0.
    __m256i x = _mm256_setr_epi16(q[-1], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    __m256i even[8], odd[8];
    for (int32_t j = 0; j < length; j += kBlock) {
        loadRows(even, odd, groupSums + sumIndex(0, j));
        transpose8(even);  // even[i]: the sums of step j + 2i, one segment per lane
        transpose8(odd);   // odd[i]: those of step j + 2i + 1
        for (int32_t i = 0; i < 8; ++i) {
            x = _mm256_srli_epi16(_mm256_subs_epu16(_mm256_add_epi16(x, even[i]), four), 2);
            even[i] = x;
            x = _mm256_srli_epi16(_mm256_subs_epu16(_mm256_add_epi16(x, odd[i]), four), 2);
            odd[i] = x;
        }
        transpose8(even);  // even[i]: the even steps of segments i and i + 8
        transpose8(odd);
        for (int32_t i = 0; i < 8; ++i) {
            // Results are below 256: the even step is the low byte of a word, the odd one the high.
            const __m256i bytes = _mm256_or_si256(even[i], _mm256_slli_epi16(odd[i], 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + i * length + j), _mm256_castsi256_si128(bytes));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q + (i + 8) * length + j),
                             _mm256_extracti128_si256(bytes, 1));
        }
    }
}

}  // namespace

int32_t smearGroupsAvx2(uint8_t* p, int32_t w, int32_t k, int32_t end) {
    while (true) {
        // Whole groups, then one shorter group for what is left, then the caller's plain loop.
        const int32_t length = std::min(kMaxSegment, (end - k) / kChains / kBlock * kBlock);
        if (length < kBlock) return k;
        uint8_t* q = p + k;
        takeSums(q, w, length);
        runChains(q, length);
        fixChains(q, kChains, length, [](int32_t c, int32_t j) { return groupSums[sumIndex(c, j)]; });
        k += kChains * length;
    }
}

}  // namespace lv::flamespan

#endif
