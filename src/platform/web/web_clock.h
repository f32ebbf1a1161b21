#pragma once
#include "platform/clock.h"

namespace lv {

// The page's clock. A sleep waits for the browser's animation frames until the time left is
// less than half of one, so a run paced by the 16 or 33 ms schedule shows one picture per
// screen refresh and keeps its own schedule whatever the screen's rate.
class WebClock : public Clock {
public:
    uint32_t nowMs() override;
    void sleepMs(uint32_t ms) override;
};

}  // namespace lv
