// The swarm's arithmetic eight particles at a time with AVX2. Only this file is built for AVX2
// (and not for fused multiply-add, which would round differently); stepSwarm calls it after
// asking the processor.
#include "particles3d/swarm_lanes.h"

#if defined(LV_SWARM_AVX2)
#include <immintrin.h>

namespace lv::swarmlanes {

__attribute__((target("avx2"))) void moveAvx2(const StepConstants& c, Block& b) {
    const __m256 x = _mm256_load_ps(b.x);
    const __m256 y = _mm256_load_ps(b.y);
    __m256 a = _mm256_load_ps(b.pushA);
    __m256 push = _mm256_load_ps(b.pushB);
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
    const __m256 damping = _mm256_set1_ps(c.damping);
    const __m256 divisor = _mm256_set1_ps(c.divisor);
    __m256 vx = _mm256_load_ps(b.vx);
    __m256 vy = _mm256_load_ps(b.vy);
    const __m256 vz = _mm256_load_ps(b.vz);
    _mm256_store_ps(b.x, _mm256_add_ps(x, vx));
    _mm256_store_ps(b.y, _mm256_add_ps(y, vy));
    _mm256_store_ps(b.z, _mm256_add_ps(_mm256_load_ps(b.z), vz));
    vx = _mm256_mul_ps(vx, damping);
    vy = _mm256_mul_ps(vy, damping);
    if (c.gravity != 0) vy = _mm256_add_ps(vy, _mm256_set1_ps(c.gravity));
    _mm256_store_ps(b.vx, _mm256_add_ps(vx, _mm256_div_ps(a, divisor)));
    _mm256_store_ps(b.vy, _mm256_add_ps(vy, _mm256_div_ps(push, divisor)));
    _mm256_store_ps(b.pushA, a);
    _mm256_store_ps(b.pushB, push);
    // Life less the ageing, not below 0 (lives are 0 to 255).
    const __m256i life =
        _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(b.life)), _mm256_set1_epi32(c.ageBy));
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.life), _mm256_max_epi32(life, _mm256_setzero_si256()));
}

}  // namespace lv::swarmlanes

#endif
