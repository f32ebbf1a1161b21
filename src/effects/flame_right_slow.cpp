// Right Slow carries each new pixel into the next one, so its pass is one long chain through
// the work area. To run several chains side by side, a group of pixels is cut into segments:
// the first starts from the true previous pixel, the others from a guess of 0, and they
// advance together, one segment per 16-bit lane; fixChains then puts each later segment
// right. The group's sums of old pixels are taken before any of it is written, since the
// pixels a row below lie inside the group.
//
// This file holds the plain form, the SSE2 kernel (eight segments) and the choice of kernel;
// the AVX2 kernel (sixteen segments) is in flame_right_slow_avx2.cpp.
#include "effects/flame_smear.h"
#include "effects/flame_spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lv::flamespan {

namespace {

#if defined(__SSE2__)
constexpr int32_t kSegment = 256;
constexpr int32_t kChains = 8;
constexpr int32_t kGroup = kSegment * kChains;

// The three old pixels below each pixel of the group, taken before the group is written.
// Scratch space of smearGroupsSse2 on the engine thread: it holds nothing from one call to the
// next.
uint16_t groupSums[kGroup];

// Turns an 8 x 8 block of 16-bit values.
void transpose8(__m128i a[8]) {
    const __m128i t0 = _mm_unpacklo_epi16(a[0], a[1]), t1 = _mm_unpackhi_epi16(a[0], a[1]);
    const __m128i t2 = _mm_unpacklo_epi16(a[2], a[3]), t3 = _mm_unpackhi_epi16(a[2], a[3]);
    const __m128i t4 = _mm_unpacklo_epi16(a[4], a[5]), t5 = _mm_unpackhi_epi16(a[4], a[5]);
    const __m128i t6 = _mm_unpacklo_epi16(a[6], a[7]), t7 = _mm_unpackhi_epi16(a[6], a[7]);
    const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
    const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
    const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
    const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
    a[0] = _mm_unpacklo_epi64(u0, u4);
    a[1] = _mm_unpackhi_epi64(u0, u4);
    a[2] = _mm_unpacklo_epi64(u1, u5);
    a[3] = _mm_unpackhi_epi64(u1, u5);
    a[4] = _mm_unpacklo_epi64(u2, u6);
    a[5] = _mm_unpackhi_epi64(u2, u6);
    a[6] = _mm_unpacklo_epi64(u3, u7);
    a[7] = _mm_unpackhi_epi64(u3, u7);
}

// Runs the eight chains of a group, eight steps at a time.
void runChains(uint8_t* q) {
    const __m128i four = _mm_set1_epi16(4);
    __m128i x = _mm_cvtsi32_si128(q[-1]);  // lane 0 from the true previous pixel, the rest from 0
    __m128i v[8];
    for (int32_t j = 0; j < kSegment; j += 8) {
        for (int32_t c = 0; c < kChains; ++c) {
            v[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(groupSums + c * kSegment + j));
        }
        transpose8(v);  // v[i]: the sums of step j + i, one segment per lane
        for (int32_t i = 0; i < 8; ++i) {
            x = _mm_srli_epi16(_mm_subs_epu16(_mm_add_epi16(x, v[i]), four), 2);
            v[i] = x;
        }
        transpose8(v);  // v[c]: steps j .. j + 7 of segment c
        for (int32_t c = 0; c < kChains; ++c) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(q + c * kSegment + j),
                             _mm_packus_epi16(v[c], _mm_setzero_si128()));
        }
    }
}
#endif

void smearPlain(uint8_t* p, int32_t w, int32_t k, int32_t end) {
    for (; k < end; ++k) p[k] = decay(p[k - 1] + p[k + w - 1] + p[k + w] + p[k + 2 * w]);
}

#if defined(LV_SMEAR_AVX2)
bool processorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

#if defined(__SSE2__)
int32_t smearGroupsSse2(uint8_t* p, int32_t w, int32_t k, int32_t end) {
    for (; end - k >= kGroup; k += kGroup) {
        uint8_t* q = p + k;
        sum3(groupSums, q + w - 1, q + w, q + 2 * w, kGroup);
        runChains(q);
        fixChains(q, kChains, kSegment, [](int32_t c, int32_t j) { return groupSums[c * kSegment + j]; });
    }
    return k;
}
#endif

bool smearPathRuns(SmearPath path) {
    switch (path) {
        case SmearPath::Plain:
            return true;
        case SmearPath::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case SmearPath::Avx2:
#if defined(LV_SMEAR_AVX2)
            return processorHasAvx2();
#else
            return false;
#endif
    }
    return false;
}

void rightSmearOn(SmearPath path, uint8_t* p, int32_t w, int32_t h) {
    const int32_t end = w * (h - 2);
    int32_t k = 1;  // pixel 0 is never written
    if (!smearPathRuns(path)) path = SmearPath::Plain;
#if defined(LV_SMEAR_AVX2)
    if (path == SmearPath::Avx2) k = smearGroupsAvx2(p, w, k, end);
#endif
#if defined(__SSE2__)
    if (path == SmearPath::Sse2) k = smearGroupsSse2(p, w, k, end);
#endif
    smearPlain(p, w, k, end);
}

void rightSmear(uint8_t* p, int32_t w, int32_t h) {
    static const SmearPath fastest = smearPathRuns(SmearPath::Avx2) ? SmearPath::Avx2 : SmearPath::Sse2;
    rightSmearOn(fastest, p, w, h);
}

}  // namespace lv::flamespan
