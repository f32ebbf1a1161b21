#pragma once
// The flames written the plain way: one pixel at a time, in place, in the defined order,
// through the decay table. The tests hold the fast kernels against these.
#include <cstdint>

namespace lv::test {

// Runs the kernel of flame-table row `row` over the w x h area at p. The decay table must
// have been built.
void referenceFlame(int32_t row, uint8_t* p, int32_t w, int32_t h);

}  // namespace lv::test
