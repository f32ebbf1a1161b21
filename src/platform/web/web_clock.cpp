#include "platform/web/web_clock.h"

#include <emscripten.h>

#include "platform/web/frame_wait.h"

namespace lv {

namespace {
// Half a refresh of a 60 Hz screen: waking earlier than this before the time only means the
// next sleep is longer; waiting for one more frame would be later by a whole refresh.
constexpr double kHalfRefreshMs = 8.0;
}  // namespace

uint32_t WebClock::nowMs() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

void WebClock::sleepMs(uint32_t ms) {
    const double due = emscripten_get_now() + ms;
    while (due - emscripten_get_now() > kHalfRefreshMs) waitForAnimationFrame();
}

}  // namespace lv
