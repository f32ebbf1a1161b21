#pragma once
// Span primitives of the flame kernels. Each writes n bytes at dst, element i computed from
// the bytes at the four (or three) input pointers plus i. The inputs may overlap dst: every
// block of elements loads all it needs before it stores, and blocks follow the given order,
// so an element never sees a value written by this call at an index the kernel expects
// unwritten. The kernels use them only where no element reads a value written earlier in
// the same span (other than at its own index, which is read before it is written).
#include <cstdint>

namespace lv::flamespan {

enum class Order { Ascending, Descending };

// The decay of a sum of four pixels: the average less one, never below zero.
inline uint8_t decay(uint32_t sum) { return static_cast<uint8_t>(sum < 4 ? 0 : (sum >> 2) - 1); }

// dst[i] = decay(a[i] + b[i] + c[i] + d[i])
void sum4(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
          int32_t n, Order order);
// The following three always run in ascending order.
// dst[i] = decay(((a[i] + b[i] + c[i]) mod 256) + d[i])
void sum4Wrapped(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c,
                 const uint8_t* d, int32_t n);
// dst[i] = decay(a[i] + 2 b[i] + c[i])
void sum121(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, int32_t n);
// dst[i] = (a[i] | b[i] | c[i] | d[i]) >> 1
void orHalf(uint8_t* dst, const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
            int32_t n);
// sums[i] = a[i] + b[i] + c[i]
void sum3(uint16_t* sums, const uint8_t* a, const uint8_t* b, const uint8_t* c, int32_t n);

// Right Slow's pass: ascending over k = 1 .. W(H-2)-1,
// p[k] = decay(p[k-1] + p[k+W-1] + p[k+W] + p[k+2W]) with p[k-1] already rewritten.
// Runs on the fastest path this processor has.
void rightSmear(uint8_t* p, int32_t w, int32_t h);

// The ways rightSmear can run: Plain goes one pixel at a time, the others run chains side
// by side and give the same bytes.
enum class SmearPath { Plain, Sse2, Avx2 };
// Whether this build and processor can run the path.
bool smearPathRuns(SmearPath path);
// rightSmear on the given path, or on Plain where that path cannot run.
void rightSmearOn(SmearPath path, uint8_t* p, int32_t w, int32_t h);

}  // namespace lv::flamespan
