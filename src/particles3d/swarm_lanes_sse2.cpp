// The swarm's arithmetic four particles at a time with SSE2.
#include "particles3d/swarm_lanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace lv::swarmlanes {

void moveSse2(const StepConstants& c, Block& b) {
    const __m128 x = _mm_load_ps(b.x);
    const __m128 y = _mm_load_ps(b.y);
    __m128 a = _mm_load_ps(b.pushA);
    __m128 push = _mm_load_ps(b.pushB);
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
        a = _mm_or_ps(_mm_and_ps(pushed, _mm_add_ps(a, mA)), _mm_andnot_ps(pushed, a));
        push = _mm_or_ps(_mm_and_ps(pushed, _mm_add_ps(push, mB)), _mm_andnot_ps(pushed, push));
    }
    const __m128 damping = _mm_set1_ps(c.damping);
    const __m128 divisor = _mm_set1_ps(c.divisor);
    __m128 vx = _mm_load_ps(b.vx);
    __m128 vy = _mm_load_ps(b.vy);
    const __m128 vz = _mm_load_ps(b.vz);
    _mm_store_ps(b.x, _mm_add_ps(x, vx));
    _mm_store_ps(b.y, _mm_add_ps(y, vy));
    _mm_store_ps(b.z, _mm_add_ps(_mm_load_ps(b.z), vz));
    vx = _mm_mul_ps(vx, damping);
    vy = _mm_mul_ps(vy, damping);
    if (c.gravity != 0) vy = _mm_add_ps(vy, _mm_set1_ps(c.gravity));
    _mm_store_ps(b.vx, _mm_add_ps(vx, _mm_div_ps(a, divisor)));
    _mm_store_ps(b.vy, _mm_add_ps(vy, _mm_div_ps(push, divisor)));
    _mm_store_ps(b.pushA, a);
    _mm_store_ps(b.pushB, push);
    // Life less the ageing, not below 0 (lives are 0 to 255).
    const __m128i life = _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(b.life)), _mm_set1_epi32(c.ageBy));
    _mm_store_si128(reinterpret_cast<__m128i*>(b.life), _mm_andnot_si128(_mm_srai_epi32(life, 31), life));
}

}  // namespace lv::swarmlanes

#endif
