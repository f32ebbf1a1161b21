#pragma once
#include <chrono>

#include "platform/clock.h"

namespace lv {

// Milliseconds of the steady clock since the backend was made, and a plain sleep.
class SdlClock : public Clock {
public:
    uint32_t nowMs() override;
    void sleepMs(uint32_t ms) override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace lv
