#pragma once
// The chain kernels behind rightSmear, one per instruction set. Each runs Right Slow's pass
// over pixels k .. end-1 in whole groups and returns the first pixel it left for the caller,
// who finishes one pixel at a time. p[k-1] must already hold its new value.
#include <cstdint>

#include "effects/flame_spans.h"

namespace lv::flamespan {

// A group is cut into `chains` segments of `length` pixels, all run at once, every segment
// but the first from a guessed start. This redoes segments 1 onwards from the true end of the
// segment before, step by step, until the redone value meets the value already there: from
// that point on both chains see the same sums, so they agree to the segment's end. (The decay
// shrinks any difference in the start by four at every step, so they usually meet after a
// few pixels; when they never meet, the whole segment has been redone and is right all the
// same.) sumAt(c, j) gives the three old pixels below step j of segment c.
template <typename SumAt>
void fixChains(uint8_t* q, int32_t chains, int32_t length, SumAt sumAt) {
    for (int32_t c = 1; c < chains; ++c) {
        uint8_t* segment = q + c * length;
        uint32_t x = segment[-1];
        for (int32_t j = 0; j < length; ++j) {
            x = decay(x + sumAt(c, j));
            if (x == segment[j]) break;
            segment[j] = static_cast<uint8_t>(x);
        }
    }
}

#if defined(__SSE2__)
int32_t smearGroupsSse2(uint8_t* p, int32_t w, int32_t k, int32_t end);
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define LV_SMEAR_AVX2 1
int32_t smearGroupsAvx2(uint8_t* p, int32_t w, int32_t k, int32_t end);
#endif

}  // namespace lv::flamespan
