#include "platform/sdl/sdl_clock.h"

#include <thread>

namespace lv {

// Wraps after 49 days, as the program's millisecond arithmetic expects of its clock.
uint32_t SdlClock::nowMs() {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SdlClock::sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace lv
