#pragma once
#include <cstdint>

namespace lv {

// Keeps frames on a fixed schedule of the frame period (settings.frameRateLimit ms; 0 turns
// pacing off): an early frame sleeps until `due`, a delay of more than 100 ms moves the
// schedule instead of being caught up. Then `due` moves on by one period.
void paceFrame(uint32_t& due);

}  // namespace lv
