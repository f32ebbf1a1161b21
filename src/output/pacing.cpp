/*
 * Sleeps between frames so they keep to settings.frameRateLimit.
 */
#include "output/pacing.h"

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace lv {

namespace {
constexpr uint32_t kForgivenDelayMs = 100;
}

void paceFrame(uint32_t& due) {
    const uint32_t period = static_cast<uint32_t>(settings.frameRateLimit);
    if (period == 0 || platform().clock == nullptr) return;
    const uint32_t t = platform().clock->nowMs();
    // Wrapping subtraction read as signed keeps working across clock wrap. Example: period 16, due
    // 1000: at 1005 it sleeps 11; at 1200 due becomes 1184, then 1200.
    const int32_t elapsed = static_cast<int32_t>(t - due);
    if (elapsed < static_cast<int32_t>(period)) {
        platform().clock->sleepMs(static_cast<uint32_t>(static_cast<int32_t>(period) - elapsed));
    } else if (elapsed > static_cast<int32_t>(period + kForgivenDelayMs)) {
        due = t - period;
    }
    due += period;
}

}  // namespace lv
