#include "core/random.h"

namespace lv {

namespace {
// The generator's state: written only by seedRnd (at engine start, and back to 1 by
// resetProgramState) and rnd, on the engine thread.
uint32_t state = 1;
}

void seedRnd(uint32_t seed) { state = seed; }

int32_t rnd() {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

uint32_t rndState() { return state; }

}  // namespace lv
