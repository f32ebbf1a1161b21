// The swarm's step eight particles at a time with AVX2. Only the functions of this file are
// built for AVX2 (and not for fused multiply-add, which would round differently); stepSwarm
// calls them after asking the processor.
#include "particles3d/swarm_lanes.h"

#if defined(LV_SWARM_AVX2)
#include <immintrin.h>

#include "particles3d/particles.h"

#define LV_AVX2 __attribute__((target("avx2")))
#define LV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace lv::swarmlanes {
namespace {

// Eight particles, a field per register, one lane each.
struct Lanes {
    __m256 x, y, z, vx, vy, vz;
    __m256i life;
};

// Turns each half's four rows of four words around: word j of row i becomes word i of row j.
LV_AVX2_INLINE void transposeHalves(__m256& a, __m256& b, __m256& c, __m256& d) {
    const __m256 ab0 = _mm256_unpacklo_ps(a, b);
    const __m256 ab1 = _mm256_unpackhi_ps(a, b);
    const __m256 cd0 = _mm256_unpacklo_ps(c, d);
    const __m256 cd1 = _mm256_unpackhi_ps(c, d);
    a = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(1, 0, 1, 0));
    b = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(3, 2, 3, 2));
    c = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(1, 0, 1, 0));
    d = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(3, 2, 3, 2));
}

inline const float* wordsAt(const Particle* p, size_t offset) {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(p) + offset);
}

inline float* wordsAt(Particle* p, size_t offset) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(p) + offset);
}

// Four words at `offset` of particle j in the low half, of particle j + 4 in the high half.
LV_AVX2_INLINE __m256 loadPair(const Particle* p, int32_t j, size_t offset) {
    const __m128 low = _mm_loadu_ps(wordsAt(p + j, offset));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), _mm_loadu_ps(wordsAt(p + j + 4, offset)), 1);
}

LV_AVX2_INLINE void storePair(Particle* p, int32_t j, size_t offset, __m256 v) {
    _mm_storeu_ps(wordsAt(p + j, offset), _mm256_castps256_ps128(v));
    _mm_storeu_ps(wordsAt(p + j + 4, offset), _mm256_extractf128_ps(v, 1));
}

LV_AVX2_INLINE Lanes load(const Particle* p) {
    Lanes l;
    __m256 vx = loadPair(p, 3, 0);
    l.x = loadPair(p, 0, 0);
    l.y = loadPair(p, 1, 0);
    l.z = loadPair(p, 2, 0);
    transposeHalves(l.x, l.y, l.z, vx);
    l.vx = loadPair(p, 0, 12);
    l.vy = loadPair(p, 1, 12);
    l.vz = loadPair(p, 2, 12);
    __m256 life = loadPair(p, 3, 12);
    transposeHalves(l.vx, l.vy, l.vz, life);
    // The life is the low byte of its word; the rest is padding.
    l.life = _mm256_and_si256(_mm256_castps_si256(life), _mm256_set1_epi32(0xFF));
    return l;
}

// Both runs of words hold vx, with the same value.
LV_AVX2_INLINE void store(Particle* p, const Lanes& l) {
    __m256 x = l.x, y = l.y, z = l.z, vx = l.vx;
    transposeHalves(x, y, z, vx);
    storePair(p, 0, 0, x);
    storePair(p, 1, 0, y);
    storePair(p, 2, 0, z);
    storePair(p, 3, 0, vx);
    __m256 vx2 = l.vx, vy = l.vy, vz = l.vz, life = _mm256_castsi256_ps(l.life);
    transposeHalves(vx2, vy, vz, life);
    storePair(p, 0, 12, vx2);
    storePair(p, 1, 12, vy);
    storePair(p, 2, 12, vz);
    storePair(p, 3, 12, life);
}

// The push of the sound alone: (sample - 127) / 2 per channel; halving is exact.
LV_AVX2_INLINE void soundPush(const uint8_t* samples, __m256& a, __m256& b) {
    // Each 32-bit lane gets its left sample in the low half and its right one in the high half.
    const __m256i pairs = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)));
    const __m256i middle = _mm256_set1_epi32(127);
    const __m256i left = _mm256_sub_epi32(_mm256_and_si256(pairs, _mm256_set1_epi32(0xFFFF)), middle);
    const __m256i right = _mm256_sub_epi32(_mm256_srli_epi32(pairs, 16), middle);
    a = _mm256_mul_ps(_mm256_cvtepi32_ps(left), _mm256_set1_ps(0.5f));
    b = _mm256_mul_ps(_mm256_cvtepi32_ps(right), _mm256_set1_ps(0.5f));
}

LV_AVX2_INLINE void pushByRepellers(const StepConstants& c, __m256 x, __m256 y, __m256& a, __m256& push) {
    const __m256 reach = _mm256_set1_ps(c.reach);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    for (int32_t i = 0; i < c.repellerCount; ++i) {
        const __m256 ax = _mm256_set1_ps(c.ax[i]);
        const __m256 ay = _mm256_set1_ps(c.ay[i]);
        const __m256 dx = _mm256_sub_ps(ax, x);
        const __m256 dy = _mm256_sub_ps(ay, y);
        const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
        // Pushed when 0 < d2 < reach; other lanes keep their push as it was.
        const __m256 pushed =
            _mm256_and_ps(_mm256_cmp_ps(d2, _mm256_setzero_ps(), _CMP_NEQ_UQ), _mm256_cmp_ps(d2, reach, _CMP_LT_OQ));
        const __m256 m = _mm256_div_ps(_mm256_set1_ps(c.strength[i]), _mm256_sqrt_ps(d2));
        // -m where the repeller lies beyond the particle, m elsewhere.
        const __m256 mA = _mm256_xor_ps(m, _mm256_and_ps(_mm256_cmp_ps(ax, x, _CMP_GT_OQ), sign));
        const __m256 mB = _mm256_xor_ps(m, _mm256_and_ps(_mm256_cmp_ps(ay, y, _CMP_GT_OQ), sign));
        a = _mm256_blendv_ps(a, _mm256_add_ps(a, mA), pushed);
        push = _mm256_blendv_ps(push, _mm256_add_ps(push, mB), pushed);
    }
}

// The move, damping, gravity, ageing and the push on the speed.
LV_AVX2_INLINE void move(const StepConstants& c, Lanes& l, __m256 a, __m256 b) {
    const __m256 damping = _mm256_set1_ps(c.damping);
    const __m256 divisor = _mm256_set1_ps(c.divisor);
    l.x = _mm256_add_ps(l.x, l.vx);
    l.y = _mm256_add_ps(l.y, l.vy);
    l.z = _mm256_add_ps(l.z, l.vz);
    l.vx = _mm256_mul_ps(l.vx, damping);
    l.vy = _mm256_mul_ps(l.vy, damping);
    if (c.gravity != 0) l.vy = _mm256_add_ps(l.vy, _mm256_set1_ps(c.gravity));
    l.vx = _mm256_add_ps(l.vx, _mm256_div_ps(a, divisor));
    l.vy = _mm256_add_ps(l.vy, _mm256_div_ps(b, divisor));
    // Life less the ageing, not below 0.
    l.life = _mm256_max_epi32(_mm256_sub_epi32(l.life, _mm256_set1_epi32(c.ageBy)), _mm256_setzero_si256());
}

LV_AVX2_INLINE __m256 within(__m256 v, __m256 range) {
    return _mm256_and_ps(_mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_GE_OQ), _mm256_cmp_ps(v, range, _CMP_LT_OQ));
}

// A bounce off the low edge puts v at 0, off the high edge at `top`; either turns the speed
// into speed * turn (-1: just reversed). `lanes` are those that may bounce.
LV_AVX2_INLINE void bounce(__m256& v, __m256& speed, __m256 range, __m256 top, __m256 lanes, __m256 turn) {
    const __m256 low = _mm256_and_ps(lanes, _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ));
    const __m256 high = _mm256_and_ps(lanes, _mm256_cmp_ps(v, range, _CMP_GE_OQ));
    v = _mm256_blendv_ps(_mm256_blendv_ps(v, _mm256_setzero_ps(), low), top, high);
    speed = _mm256_blendv_ps(speed, turn, _mm256_or_ps(low, high));
}

// One turn of wrapping: v + range below the area, v - range beyond it.
LV_AVX2_INLINE __m256 wrapOnce(__m256 v, __m256 range) {
    const __m256 low = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ);
    const __m256 high = _mm256_cmp_ps(v, range, _CMP_GE_OQ);
    return _mm256_blendv_ps(_mm256_blendv_ps(v, _mm256_add_ps(v, range), low), _mm256_sub_ps(v, range), high);
}

// Lanes outside the area bounce off its edges or wrap around, as keepInSwarmArea does. Returns
// the lanes this settled: all but those whose depth one turn of wrapping leaves outside. (Lanes
// whose place it leaves outside show in the area test that follows.)
LV_AVX2_INLINE __m256 keepInArea(const StepConstants& c, Lanes& l) {
    const __m256 w = _mm256_set1_ps(c.width);
    const __m256 h = _mm256_set1_ps(c.height);
    const __m256 depth = _mm256_set1_ps(256.0f);
    const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    const __m256 outside = _mm256_andnot_ps(_mm256_and_ps(within(l.x, w), within(l.y, h)), all);
    if (c.bounce) {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 damped = _mm256_set1_ps(-0.7f);
        bounce(l.x, l.vx, w, _mm256_sub_ps(w, one), all, _mm256_xor_ps(l.vx, _mm256_set1_ps(-0.0f)));
        bounce(l.y, l.vy, h, _mm256_sub_ps(h, one), all, _mm256_mul_ps(damped, l.vy));
        bounce(l.z, l.vz, depth, _mm256_set1_ps(255.0f), outside, _mm256_mul_ps(damped, l.vz));
        return all;
    }
    l.x = wrapOnce(l.x, w);
    l.y = wrapOnce(l.y, h);
    l.z = _mm256_blendv_ps(l.z, wrapOnce(l.z, depth), outside);
    return _mm256_or_ps(_mm256_andnot_ps(outside, all), within(l.z, depth));
}

// Speeds held within the limit; NaN goes to the low end.
LV_AVX2_INLINE __m256 hold(__m256 v) {
    const __m256 limit = _mm256_set1_ps(kMaxParticleSpeed);
    const __m256 low = _mm256_set1_ps(-kMaxParticleSpeed);
    v = _mm256_blendv_ps(low, v, _mm256_cmp_ps(v, low, _CMP_GT_OQ));
    return _mm256_blendv_ps(v, limit, _mm256_cmp_ps(v, limit, _CMP_GT_OQ));
}

}  // namespace

LV_AVX2 uint32_t stepAvx2(const StepConstants& c, Particle* p, int32_t first, const uint8_t* samples,
                          int32_t* pixel) {
    Lanes moved = load(p);
    __m256 a, b;
    soundPush(samples, a, b);
    pushByRepellers(c, moved.x, moved.y, a, b);
    move(c, moved, a, b);
    const __m256i number = _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i respawns = _mm256_or_si256(_mm256_cmpeq_epi32(number, _mm256_set1_epi32(c.respawnAt)),
                                             _mm256_cmpeq_epi32(moved.life, _mm256_setzero_si256()));
    Lanes kept = moved;
    const __m256 settled = keepInArea(c, kept);
    const __m256 w = _mm256_set1_ps(c.width);
    // The pixel: trunc(y) * width + x, which the area test keeps at 0 or more; it must also
    // fit the conversion.
    const __m256 at = _mm256_add_ps(_mm256_mul_ps(_mm256_round_ps(kept.y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), w), kept.x);
    const __m256 inArea = _mm256_and_ps(within(kept.x, w), within(kept.y, _mm256_set1_ps(c.height)));
    const __m256 fits = _mm256_cmp_ps(at, _mm256_set1_ps(2147483648.0f), _CMP_LT_OQ);
    const __m256 done =
        _mm256_andnot_ps(_mm256_castsi256_ps(respawns), _mm256_and_ps(settled, _mm256_and_ps(inArea, fits)));
    const __m256i index = _mm256_min_epi32(_mm256_cvttps_epi32(at), _mm256_set1_epi32(c.lastPixel));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel), index);
    Lanes out;
    out.x = _mm256_blendv_ps(moved.x, kept.x, done);
    out.y = _mm256_blendv_ps(moved.y, kept.y, done);
    out.z = _mm256_blendv_ps(moved.z, kept.z, done);
    out.vx = _mm256_blendv_ps(moved.vx, hold(kept.vx), done);
    out.vy = _mm256_blendv_ps(moved.vy, hold(kept.vy), done);
    out.vz = _mm256_blendv_ps(moved.vz, hold(kept.vz), done);
    out.life = moved.life;
    store(p, out);
    return ~static_cast<uint32_t>(_mm256_movemask_ps(done)) & 0xFFu;
}

}  // namespace lv::swarmlanes

#endif
