/*
 * Implements the span primitives. Each kernel type supplies a scalar `one` and, with SSE2, a
 * sixteen-byte `block`. `run` walks the span in blocks in the requested order and finishes the
 * leftover elements one at a time: they sit at the high end when ascending and at the low end when
 * descending. Each block loads all four inputs before its single store, which keeps overlapping
 * spans in the plain order. Without SSE2 the same kernels go element by element, and `sum3` widens
 * three rows into 16-bit sums for Right Slow's chains.
 */
#include "effects/flame_spans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lv::flamespan {

namespace {

#if defined(__SSE2__)
// Sixteen bytes fill one 128-bit register; each block is widened into two registers of eight words
// for the arithmetic.
constexpr int32_t kBlock = 16;

inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Zero-extends bytes 0..7 to words; high16 does the same for bytes 8..15, so lo and hi keep
// element order when packed back.
inline __m128i low16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i high16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// max(sum - 4, 0) / 4 is floor(sum / 4) - 1 clamped at zero, the decay table's entry.
inline __m128i decay16(__m128i sum) { return _mm_srli_epi16(_mm_subs_epu16(sum, _mm_set1_epi16(4)), 2); }

struct Sum4 {
    // Four bytes sum to at most 1020, which fits a word; decay16 of 1020 is 254, so the pack to
    // bytes never saturates.
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return decay(a + b + c + d); }
    static void block(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d) {
        const __m128i va = load(a), vb = load(b), vc = load(c), vd = load(d);
        __m128i lo = _mm_add_epi16(_mm_add_epi16(low16(va), low16(vb)), _mm_add_epi16(low16(vc), low16(vd)));
        __m128i hi = _mm_add_epi16(_mm_add_epi16(high16(va), high16(vb)), _mm_add_epi16(high16(vc), high16(vd)));
        store(dst, _mm_packus_epi16(decay16(lo), decay16(hi)));
    }
};

struct Sum4Wrapped {
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return decay(static_cast<uint8_t>(a + b + c) + d);
    }
    // The three-byte sum wraps with 8-bit adds, like the cast in `one`; only d is added in 16
    // bits. Example: a = b = c = 100 wraps to 44, plus d = 10 is 54, decay 12.
    static void block(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d) {
        const __m128i vd = load(d);
        const __m128i three = _mm_add_epi8(_mm_add_epi8(load(a), load(b)), load(c));  // wraps at 256
        __m128i lo = _mm_add_epi16(low16(three), low16(vd));
        __m128i hi = _mm_add_epi16(high16(three), high16(vd));
        store(dst, _mm_packus_epi16(decay16(lo), decay16(hi)));
    }
};

struct Sum121 {
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t) { return decay(a + 2 * b + c); }
    static void block(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t*) {
        const __m128i va = load(a), vb = load(b), vc = load(c);
        // a + 2b + c is also at most 1020; the doubling is a one-bit word shift.
        __m128i lo = _mm_add_epi16(_mm_add_epi16(low16(va), low16(vc)), _mm_slli_epi16(low16(vb), 1));
        __m128i hi = _mm_add_epi16(_mm_add_epi16(high16(va), high16(vc)), _mm_slli_epi16(high16(vb), 1));
        store(dst, _mm_packus_epi16(decay16(lo), decay16(hi)));
    }
};

struct OrHalf {
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return static_cast<uint8_t>((a | b | c | d) >> 1);
    }
    static void block(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d) {
        // An OR of bytes is still a byte, so no widening. Example: word 0x0180 shifts to 0x00C0,
        // and masking each byte with 0x7F gives 0x0040, that is 0x80 >> 1 and 0x01 >> 1.
        __m128i v = _mm_or_si128(_mm_or_si128(load(a), load(b)), _mm_or_si128(load(c), load(d)));
        // No byte shift: shift the words and drop the bit that crossed from the upper byte.
        store(dst, _mm_and_si128(_mm_srli_epi16(v, 1), _mm_set1_epi8(0x7F)));
    }
};

template <typename Kernel>
void run(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
         int32_t n, Order order) {
    if (order == Order::Ascending) {
        int32_t i = 0;
        // Example, n = 40: blocks at 0 and 16, then elements 32..39 one at a time.
        for (; i + kBlock <= n; i += kBlock) Kernel::block(dst + i, a + i, b + i, c + i, d + i);
        for (; i < n; ++i) dst[i] = Kernel::one(a[i], b[i], c[i], d[i]);
    } else {
        int32_t i = n;
        // Example, n = 40: blocks at 24 and 8, then elements 7 down to 0, so every write stays
        // below everything not yet written.
        for (; i >= kBlock; i -= kBlock) {
            const int32_t j = i - kBlock;
            Kernel::block(dst + j, a + j, b + j, c + j, d + j);
        }
        while (i > 0) {
            --i;
            dst[i] = Kernel::one(a[i], b[i], c[i], d[i]);
        }
    }
}

#else  // no SSE2: one element at a time, in the given order

struct Sum4 {
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return decay(a + b + c + d); }
};
struct Sum4Wrapped {
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return decay(static_cast<uint8_t>(a + b + c) + d);
    }
};
struct Sum121 {
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t) { return decay(a + 2 * b + c); }
};
struct OrHalf {
    static uint8_t one(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return static_cast<uint8_t>((a | b | c | d) >> 1);
    }
};

template <typename Kernel>
void run(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
         int32_t n, Order order) {
    if (order == Order::Ascending) {
        for (int32_t i = 0; i < n; ++i) dst[i] = Kernel::one(a[i], b[i], c[i], d[i]);
    } else {
        for (int32_t i = n - 1; i >= 0; --i) dst[i] = Kernel::one(a[i], b[i], c[i], d[i]);
    }
}
#endif

}  // namespace

// Only sum4 takes a caller's order; Water's sinking pass uses Descending.
void sum4(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
          int32_t n, Order order) {
    run<Sum4>(dst, a, b, c, d, n, order);
}

void sum4Wrapped(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c,
                 const uint8_t* d, int32_t n) {
    run<Sum4Wrapped>(dst, a, b, c, d, n, Order::Ascending);
}

void sum121(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, int32_t n) {
    // c is passed again as d only to fill the slot; Sum121 never reads its fourth input.
    run<Sum121>(dst, a, b, c, c, n, Order::Ascending);
}

void orHalf(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
            int32_t n) {
    run<OrHalf>(dst, a, b, c, d, n, Order::Ascending);
}

// Three bytes sum to at most 765, so uint16_t holds every sum; lo stores elements i..i+7 and hi
// i+8..i+15.
void sum3(uint16_t* sums, const uint8_t* a, const uint8_t* b, const uint8_t* c, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + kBlock <= n; i += kBlock) {
        const __m128i va = load(a + i), vb = load(b + i), vc = load(c + i);
        __m128i lo = _mm_add_epi16(_mm_add_epi16(low16(va), low16(vb)), low16(vc));
        __m128i hi = _mm_add_epi16(_mm_add_epi16(high16(va), high16(vb)), high16(vc));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), hi);
    }
#endif
    for (; i < n; ++i) sums[i] = static_cast<uint16_t>(a[i] + b[i] + c[i]);
}

}  // namespace lv::flamespan
