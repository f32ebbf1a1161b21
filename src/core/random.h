#pragma once
#include <cstdint>

namespace lv {

// The program's random generator: results 0 to 32767, the classic linear congruential rule
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF. Kept apart from the C
// library so every platform draws the same numbers.
void seedRnd(uint32_t seed);
int32_t rnd();
uint32_t rndState();

}  // namespace lv
