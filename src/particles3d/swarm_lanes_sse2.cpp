// The swarm's step four particles at a time with SSE2.
#include "particles3d/swarm_lanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "particles3d/particles.h"

namespace lv::swarmlanes {
namespace {

// Four particles, a field per register, one lane each.
struct Lanes {
    __m128 x, y, z, vx, vy, vz;
    __m128i life;
};

// b where `mask` is set, a elsewhere.
inline __m128 pick(__m128 a, __m128 b, __m128 mask) { return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a)); }

// Turns four rows of four words around: word j of row i becomes word i of row j.
inline void transpose(__m128& a, __m128& b, __m128& c, __m128& d) {
    const __m128 ab0 = _mm_unpacklo_ps(a, b);
    const __m128 ab1 = _mm_unpackhi_ps(a, b);
    const __m128 cd0 = _mm_unpacklo_ps(c, d);
    const __m128 cd1 = _mm_unpackhi_ps(c, d);
    a = _mm_movelh_ps(ab0, cd0);
    b = _mm_movehl_ps(cd0, ab0);
    c = _mm_movelh_ps(ab1, cd1);
    d = _mm_movehl_ps(cd1, ab1);
}

inline const float* wordsAt(const Particle* p, size_t offset) {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(p) + offset);
}

inline float* wordsAt(Particle* p, size_t offset) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(p) + offset);
}

Lanes load(const Particle* p) {
    Lanes l;
    __m128 vx = _mm_loadu_ps(wordsAt(p + 3, 0));
    l.x = _mm_loadu_ps(wordsAt(p, 0));
    l.y = _mm_loadu_ps(wordsAt(p + 1, 0));
    l.z = _mm_loadu_ps(wordsAt(p + 2, 0));
    transpose(l.x, l.y, l.z, vx);
    l.vx = _mm_loadu_ps(wordsAt(p, 12));
    l.vy = _mm_loadu_ps(wordsAt(p + 1, 12));
    l.vz = _mm_loadu_ps(wordsAt(p + 2, 12));
    __m128 life = _mm_loadu_ps(wordsAt(p + 3, 12));
    transpose(l.vx, l.vy, l.vz, life);
    // The life is the low byte of its word; the rest is padding.
    l.life = _mm_and_si128(_mm_castps_si128(life), _mm_set1_epi32(0xFF));
    return l;
}

// Both runs of words hold vx, with the same value.
void store(Particle* p, const Lanes& l) {
    __m128 x = l.x, y = l.y, z = l.z, vx = l.vx;
    transpose(x, y, z, vx);
    _mm_storeu_ps(wordsAt(p, 0), x);
    _mm_storeu_ps(wordsAt(p + 1, 0), y);
    _mm_storeu_ps(wordsAt(p + 2, 0), z);
    _mm_storeu_ps(wordsAt(p + 3, 0), vx);
    __m128 vx2 = l.vx, vy = l.vy, vz = l.vz, life = _mm_castsi128_ps(l.life);
    transpose(vx2, vy, vz, life);
    _mm_storeu_ps(wordsAt(p, 12), vx2);
    _mm_storeu_ps(wordsAt(p + 1, 12), vy);
    _mm_storeu_ps(wordsAt(p + 2, 12), vz);
    _mm_storeu_ps(wordsAt(p + 3, 12), life);
}

// The push of the sound alone: (sample - 127) / 2 per channel; halving is exact.
void soundPush(const uint8_t* samples, __m128& a, __m128& b) {
    // Each 32-bit lane gets its left sample in the low half and its right one in the high half.
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples));
    const __m128i pairs = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    const __m128i middle = _mm_set1_epi32(127);
    const __m128i left = _mm_sub_epi32(_mm_and_si128(pairs, _mm_set1_epi32(0xFFFF)), middle);
    const __m128i right = _mm_sub_epi32(_mm_srli_epi32(pairs, 16), middle);
    a = _mm_mul_ps(_mm_cvtepi32_ps(left), _mm_set1_ps(0.5f));
    b = _mm_mul_ps(_mm_cvtepi32_ps(right), _mm_set1_ps(0.5f));
}

void pushByRepellers(const StepConstants& c, __m128 x, __m128 y, __m128& a, __m128& push) {
    const __m128 reach = _mm_set1_ps(c.reach);
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (int32_t i = 0; i < c.repellerCount; ++i) {
        const __m128 ax = _mm_set1_ps(c.ax[i]);
        const __m128 ay = _mm_set1_ps(c.ay[i]);
        const __m128 dx = _mm_sub_ps(ax, x);
        const __m128 dy = _mm_sub_ps(ay, y);
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        // Pushed when 0 < d2 < reach; other lanes keep their push as it was.
        const __m128 pushed = _mm_and_ps(_mm_cmpneq_ps(d2, _mm_setzero_ps()), _mm_cmplt_ps(d2, reach));
        const __m128 m = _mm_div_ps(_mm_set1_ps(c.strength[i]), _mm_sqrt_ps(d2));
        // -m where the repeller lies beyond the particle, m elsewhere.
        const __m128 mA = _mm_xor_ps(m, _mm_and_ps(_mm_cmpgt_ps(ax, x), sign));
        const __m128 mB = _mm_xor_ps(m, _mm_and_ps(_mm_cmpgt_ps(ay, y), sign));
        a = pick(a, _mm_add_ps(a, mA), pushed);
        push = pick(push, _mm_add_ps(push, mB), pushed);
    }
}

// The move, damping, gravity, ageing and the push on the speed.
void move(const StepConstants& c, Lanes& l, __m128 a, __m128 b) {
    const __m128 damping = _mm_set1_ps(c.damping);
    const __m128 divisor = _mm_set1_ps(c.divisor);
    l.x = _mm_add_ps(l.x, l.vx);
    l.y = _mm_add_ps(l.y, l.vy);
    l.z = _mm_add_ps(l.z, l.vz);
    l.vx = _mm_mul_ps(l.vx, damping);
    l.vy = _mm_mul_ps(l.vy, damping);
    if (c.gravity != 0) l.vy = _mm_add_ps(l.vy, _mm_set1_ps(c.gravity));
    l.vx = _mm_add_ps(l.vx, _mm_div_ps(a, divisor));
    l.vy = _mm_add_ps(l.vy, _mm_div_ps(b, divisor));
    // Life less the ageing, not below 0.
    const __m128i life = _mm_sub_epi32(l.life, _mm_set1_epi32(c.ageBy));
    l.life = _mm_andnot_si128(_mm_srai_epi32(life, 31), life);
}

__m128 within(__m128 v, __m128 range) { return _mm_and_ps(_mm_cmpge_ps(v, _mm_setzero_ps()), _mm_cmplt_ps(v, range)); }

// A bounce off the low edge puts v at 0, off the high edge at `top`; either turns the speed
// into `turned`. `lanes` are those that may bounce.
void bounce(__m128& v, __m128& speed, __m128 range, __m128 top, __m128 lanes, __m128 turned) {
    const __m128 low = _mm_and_ps(lanes, _mm_cmplt_ps(v, _mm_setzero_ps()));
    const __m128 high = _mm_and_ps(lanes, _mm_cmpge_ps(v, range));
    v = pick(pick(v, _mm_setzero_ps(), low), top, high);
    speed = pick(speed, turned, _mm_or_ps(low, high));
}

// One turn of wrapping: v + range below the area, v - range beyond it.
__m128 wrapOnce(__m128 v, __m128 range) {
    const __m128 low = _mm_cmplt_ps(v, _mm_setzero_ps());
    const __m128 high = _mm_cmpge_ps(v, range);
    return pick(pick(v, _mm_add_ps(v, range), low), _mm_sub_ps(v, range), high);
}

// Lanes outside the area bounce off its edges or wrap around, as keepInSwarmArea does. Returns
// the lanes this settled: all but those whose depth one turn of wrapping leaves outside. (Lanes
// whose place it leaves outside show in the area test that follows.)
__m128 keepInArea(const StepConstants& c, Lanes& l) {
    const __m128 w = _mm_set1_ps(c.width);
    const __m128 h = _mm_set1_ps(c.height);
    const __m128 depth = _mm_set1_ps(256.0f);
    const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const __m128 outside = _mm_andnot_ps(_mm_and_ps(within(l.x, w), within(l.y, h)), all);
    if (c.bounce) {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 damped = _mm_set1_ps(-0.7f);
        bounce(l.x, l.vx, w, _mm_sub_ps(w, one), all, _mm_xor_ps(l.vx, _mm_set1_ps(-0.0f)));
        bounce(l.y, l.vy, h, _mm_sub_ps(h, one), all, _mm_mul_ps(damped, l.vy));
        bounce(l.z, l.vz, depth, _mm_set1_ps(255.0f), outside, _mm_mul_ps(damped, l.vz));
        return all;
    }
    l.x = wrapOnce(l.x, w);
    l.y = wrapOnce(l.y, h);
    l.z = pick(l.z, wrapOnce(l.z, depth), outside);
    return _mm_or_ps(_mm_andnot_ps(outside, all), within(l.z, depth));
}

// Speeds held within the limit; NaN goes to the low end.
__m128 hold(__m128 v) {
    const __m128 limit = _mm_set1_ps(kMaxParticleSpeed);
    const __m128 low = _mm_set1_ps(-kMaxParticleSpeed);
    v = pick(low, v, _mm_cmpgt_ps(v, low));
    return pick(v, limit, _mm_cmpgt_ps(v, limit));
}

}  // namespace

uint32_t stepSse2(const StepConstants& c, Particle* p, int32_t first, const uint8_t* samples, int32_t* pixel) {
    Lanes moved = load(p);
    __m128 a, b;
    soundPush(samples, a, b);
    pushByRepellers(c, moved.x, moved.y, a, b);
    move(c, moved, a, b);
    const __m128i number = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i respawns = _mm_or_si128(_mm_cmpeq_epi32(number, _mm_set1_epi32(c.respawnAt)),
                                          _mm_cmpeq_epi32(moved.life, _mm_setzero_si128()));
    Lanes kept = moved;
    const __m128 settled = keepInArea(c, kept);
    const __m128 w = _mm_set1_ps(c.width);
    // The pixel: trunc(y) * width + x, which the area test keeps at 0 or more; it must also
    // fit the conversion. y is truncated by converting it, so it must fit too.
    const __m128 limit = _mm_set1_ps(2147483648.0f);
    const __m128 row = _mm_cvtepi32_ps(_mm_cvttps_epi32(kept.y));
    const __m128 at = _mm_add_ps(_mm_mul_ps(row, w), kept.x);
    const __m128 inArea = _mm_and_ps(within(kept.x, w), within(kept.y, _mm_set1_ps(c.height)));
    const __m128 fits = _mm_and_ps(_mm_cmplt_ps(at, limit), _mm_cmplt_ps(kept.y, limit));
    const __m128 done = _mm_andnot_ps(_mm_castsi128_ps(respawns), _mm_and_ps(settled, _mm_and_ps(inArea, fits)));
    const __m128i index = _mm_cvttps_epi32(at);
    const __m128i last = _mm_set1_epi32(c.lastPixel);
    const __m128i over = _mm_cmpgt_epi32(index, last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel),
                     _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, index)));
    Lanes out;
    out.x = pick(moved.x, kept.x, done);
    out.y = pick(moved.y, kept.y, done);
    out.z = pick(moved.z, kept.z, done);
    out.vx = pick(moved.vx, hold(kept.vx), done);
    out.vy = pick(moved.vy, hold(kept.vy), done);
    out.vz = pick(moved.vz, hold(kept.vz), done);
    out.life = moved.life;
    store(p, out);
    return ~static_cast<uint32_t>(_mm_movemask_ps(done)) & 0xFu;
}

}  // namespace lv::swarmlanes

#endif
