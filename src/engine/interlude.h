#pragma once
#include <cstdint>

namespace lv {

// A particle interlude in place of a frame burst: interlude number 0 clears the picture every
// frame, 1 keeps the particles' trails (through the translation table when one is in use),
// 2 lets the trails fade. Ends like a burst: on a new key, the stop flag, the frame limit or
// when its frames are used up.
void runInterlude(int32_t number);

}  // namespace lv
